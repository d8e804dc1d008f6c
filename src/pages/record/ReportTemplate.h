#pragma once
// A printed form's layout as a report template file describes it, read by our own loader from
// the file's XML form. What is read: the first page's size (Width and Height in millimetres),
// orientation and margins (millimetres), and its objects: text objects (ClassName
// "TfrMemoView") by name with position and size (Left, Top, Width, Height in points of 1/96
// inch from the paper's top left corner), font (name, size in points, bold, italic,
// underline), alignment ("taLeftJustify", "taCenter", "taRightJustify"), frame (borders
// "frbLeft,frbTop,frbRight,frbBottom" and width) and text; and lines ("TfrLineView", from
// the top left corner to the opposite one of their box). Other objects are skipped.
//
// A form is filled by setting the texts of named objects; the texts are drawn literally,
// nothing inside them is evaluated.
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class ReportTemplate {
public:
    struct Frame {
        bool left = false;
        bool top = false;
        bool right = false;
        bool bottom = false;
        double width = 1;
    };
    struct Font {
        QString family = QStringLiteral("Arial");
        double pointSize = 10;
        bool bold = false;
        bool italic = false;
        bool underline = false;
    };
    enum class Align { Left, Centre, Right };
    struct Object {
        enum class Kind { Text, Line };
        Kind kind = Kind::Text;
        QString name;
        QRectF box; // 1/96 inch
        Font font;
        Align align = Align::Left;
        Frame frame;
        QString text;
    };

    // Reads the file; throws AppError (EInOutError) when it cannot be read or is no template.
    static ReportTemplate load(const QString& path);
    static ReportTemplate parse(const QByteArray& xml);

    QSizeF pageSize() const { return m_pageSize; } // millimetres
    bool landscape() const { return m_landscape; }
    QMarginsF margins() const { return m_margins; } // millimetres
    const QList<Object>& objects() const { return m_objects; }

    // The text object of this name, or nullptr.
    const Object* find(const QString& name) const;
    // Sets a text object's text; throws AppError naming the object when there is none.
    void setText(const QString& name, const QString& text);

private:
    QSizeF m_pageSize{210, 297};
    bool m_landscape = false;
    QMarginsF m_margins;
    QList<Object> m_objects;
};
