#pragma once
// What the desktop was asked to open: the addresses of one scheme ("file", "https") handed to
// QDesktopServices::openUrl while the recorder lives, in order. Nothing is opened.
#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class DesktopRecorder : public QObject {
    Q_OBJECT
public:
    explicit DesktopRecorder(QString scheme = QStringLiteral("file")) : m_scheme(std::move(scheme))
    {
        QDesktopServices::setUrlHandler(m_scheme, this, "open");
    }
    ~DesktopRecorder() override { QDesktopServices::unsetUrlHandler(m_scheme); }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }

private:
    QString m_scheme;
};
