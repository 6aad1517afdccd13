#pragma once

class QPlainTextEdit;

namespace ls::app {

// Makes `pane` a report: read-only, its text selected with the mouse or
// the keyboard, Tab moving on to the next control, and its own select-all
// and copy winning over the program's shortcuts on the same keys (Ctrl+A
// opens a file elsewhere) while it has the focus.
void MakeReportPane(QPlainTextEdit* pane);

} // namespace ls::app
