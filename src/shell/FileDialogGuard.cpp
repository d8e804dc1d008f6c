#include "shell/FileDialogGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>

FileDialogGuard::FileDialogGuard(QObject* parent) : QObject(parent)
{
    keepPlatformDialogsOut();
}

void FileDialogGuard::keepPlatformDialogsOut()
{
    // A dialog asks for the platform's own as it is made, before any option of it can be set.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void FileDialogGuard::fit(QFileDialog& dialog, FileNameIconProvider& provider)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!dynamic_cast<const FileNameIconProvider*>(dialog.iconProvider()))
        dialog.setIconProvider(&provider);
}

bool FileDialogGuard::eventFilter(QObject* watched, QEvent* event)
{
    // A dialog's list takes in what its folder holds from its event loop, which starts after
    // the dialog is first shown (and polished).
    if (event->type() == QEvent::Polish)
        if (auto* dialog = qobject_cast<QFileDialog*>(watched))
            fit(*dialog, m_provider);
    return false;
}
