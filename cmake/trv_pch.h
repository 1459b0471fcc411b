// Shared precompiled header: the Qt headers most files include. The whole of
// QtCore is here because every test pulls it in through <QtTest>.
#pragma once
#ifdef __cplusplus
#include <QtCore>
#include <QAction>
#include <QApplication>
#include <QDomDocument>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QWidget>
#endif
