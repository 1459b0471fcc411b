#include <tclscriptingbase.h>

#include <QCoreApplication>

#include <tcl.h>

static int appInit(Tcl_Interp* interp)
{
    return Tcl_Init(interp);
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Tcl_Main(argc, argv, appInit);
    return 0;
}
