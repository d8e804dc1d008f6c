#pragma once
// Every file dialog of the program is Qt's own widget dialog whose list names types and icons
// by the files' names alone (FileNameIconProvider). A desktop's own dialog loaded into the
// process (a platform theme's) reads the files it lists to name their types, and closing what
// it opened ends the process's locks on the database file; Qt's dialog with its own provider
// reads none. Installed on the application, the guard reaches the dialogs Qt opens by itself
// too (the print preview's PDF export, the print dialog's output file) as they are first shown,
// before their list is filled.
#include "shell/FileNameIconProvider.h"

#include <QObject>

class QFileDialog;

class FileDialogGuard : public QObject {
    Q_OBJECT
public:
    // Keeps the platform's own dialogs out of the process from now on.
    explicit FileDialogGuard(QObject* parent = nullptr);

    // No file dialog made from now on is the platform's own.
    static void keepPlatformDialogsOut();
    // Makes `dialog` Qt's widget dialog naming types by `provider`, unless it has such a
    // provider already. `provider` must outlive the dialog.
    static void fit(QFileDialog& dialog, FileNameIconProvider& provider);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FileNameIconProvider m_provider;
};
