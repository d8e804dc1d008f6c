#pragma once
// The icons and type names of a file dialog's list, taken from each file's name alone. Qt's own
// provider reads a file's first bytes where its name says nothing (the database's ".db3"), and
// the descriptor it closes afterwards ends every lock the process holds on that file: shown in
// a dialog, the open database would lose the locks by which other installations see that this
// one still works on it. Folders keep their usual icon and name; nothing here opens a file.
#include <QFileIconProvider>

class FileNameIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};
