#pragma once

#include "xilinxaddin_global.h"
#include "xilinxexportcontext.h"

namespace Plugins {

// Writes a design's HDL sources as an XST project file (".prj"): one line
// per source with its language, library and path, in compile order. ISE
// works the order out: a temporary ISE project of the design is made in a
// private temporary folder, xtclsh starts "Synthesize - XST" on it and the
// ".prj" file XST leaves for the design's top level is taken over, its
// relative paths made absolute. When that fails (no top level, no xtclsh, no
// file in time, stopped) the file is written directly in the design's own
// file order, with a warning that the order may be wrong.
//
// Settings (Plugins/Xilinx ISE Integration of the local settings):
// "prj_wait_interval" (ms, 4000) the grace time after XST's file appeared or
// the tool ended; "prj_wait_limit" (ms, 300000) the longest wait for the file;
// "prj_debug_enable" (false) debug output.
class XILINXADDIN_EXPORT XilinxPrjWriter
{
public:
    using ParserOptions = XilinxExportContext::ParserOptions;

    explicit XilinxPrjWriter(const XilinxExportContext* context = nullptr);

    static QString taskName() { return QStringLiteral("Parsing Design To .prj File"); }

    // True when the output file was written with at least one source. An
    // empty environment name means the active ISE environment. The caller
    // has settled what happens to an existing output file.
    bool write(const QString& output_path, TervalonCore::Interfaces::IDesign* design,
               QString ise_environment = QString(), ParserOptions options = ParserOptions(),
               Core::Interfaces::ITask* parent_task = nullptr) const;

    // The direct form: "\n<vhdl|verilog> <library> <path>" for every active,
    // not generated HDL source that exists and is no test bench, in the
    // design's order; a library or path with blanks (or starting with the
    // comment sign) is written in double quotes, as the reader takes it back.
    // A source a list cannot hold (a line break or a double quote in the
    // path) is left out of the text.
    static QString directText(TervalonCore::Interfaces::IDesign* design, const QString& architecture_match_string);
    // The same text of the files chosen for a .prj file; unwritable gets the
    // sources left out because a list cannot hold them.
    static QString listText(const FirmwareBase::ExportFileSelection& selection, QStringList* unwritable = nullptr);
    // XST's file text with the quoted relative path of each line (its last
    // word) made absolute against the folder XST ran in.
    static QString resolvedXstText(const QString& text, const QString& project_folder);

private:
    // XST's ".prj" text through ISE; empty with *ok false when ISE gave none.
    QString textFromXst(const QString& temp_folder, TervalonCore::Interfaces::IDesign* design,
                        const QString& xtclsh, ParserOptions options, XilinxWriterTask* task, bool* read_failed) const;

    const XilinxExportContext* m_context;
    XilinxExportContext m_default;
};

} // namespace Plugins
