#pragma once
// The desktop as a test wants it: while the recorder lives it is the program's opener
// (DesktopFile), records every address handed to the desktop, in order, and takes it, or, with
// `takes` false, answers as a computer with no program for it would. Nothing is opened.
#include "shell/DesktopFile.h"

#include <QList>
#include <QUrl>

class DesktopRecorder {
public:
    explicit DesktopRecorder(bool takesThem = true) : takes(takesThem)
    {
        m_previous = DesktopFile::setOpener([this](const QUrl& url) {
            opened << url;
            return takes;
        });
    }
    ~DesktopRecorder() { DesktopFile::setOpener(std::move(m_previous)); }
    DesktopRecorder(const DesktopRecorder&) = delete;
    DesktopRecorder& operator=(const DesktopRecorder&) = delete;

    QList<QUrl> opened;
    bool takes;

private:
    DesktopFile::Opener m_previous;
};
