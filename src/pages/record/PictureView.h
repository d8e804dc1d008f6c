#pragma once
// The stored picture of the current row, scaled into the label. Its bytes are read only while
// the view is on screen: moving through the rows reads no picture on a tab that is not shown,
// and the picture is read when its tab comes to the front.
#include <QLabel>

#include <functional>

class PictureView : public QLabel {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    // Where the bytes come from (empty bytes: no picture).
    void setSource(std::function<QByteArray()> source) { m_source = std::move(source); }
    // The row or its picture changed: read again now when on screen, else once shown.
    void invalidate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();

    std::function<QByteArray()> m_source;
    bool m_stale = true;
};
