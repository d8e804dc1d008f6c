/*
 * Parses a report template's XML into a ReportTemplate. readTree builds a light Element tree of
 * tags and Value attributes, and parse reads the page size, orientation and margins from
 * Pages/Page1. parse then passes each memo-view or line-view Object child to readObject. childOf,
 * valueOf and numberOf fall back to an empty static element or a default value, so a missing
 * element yields defaults rather than an error. Only unreadable XML, a document with no root, or a
 * missing Page1 throws AppError.
 */
#include "pages/record/ReportTemplate.h"

#include "data/AppError.h"
#include "data/FileRead.h"

#include <QXmlStreamReader>

#include <memory>
#include <vector>

namespace {

// The template's elements as a small tree: each element's name, its Value attribute and its
// children.
struct Element {
    QString tag;
    QString value;
    // Children are owned and kept in document order; child returns the first match, so a later
    // child with the same tag is never found.
    std::vector<std::unique_ptr<Element>> children;

    const Element* child(const QString& name) const
    {
        for (const auto& c : children)
            if (c->tag == name)
                return c.get();
        return nullptr;
    }
};

// Keeps a stack of open elements: each start element becomes the root or joins the innermost open
// element's children, and is then pushed. Each end element pops. Text and other tokens are
// ignored.
std::unique_ptr<Element> readTree(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    std::unique_ptr<Element> root;
    // The raw pointers stay valid while the vectors grow, because reallocation moves the
    // unique_ptrs and not the Elements they own.
    std::vector<Element*> open;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            auto e = std::make_unique<Element>();
            e->tag = reader.name().toString();
            e->value = reader.attributes().value(QLatin1String("Value")).toString();
            // The pointer is taken before e is moved away, since e is empty after the move.
            Element* raw = e.get();
            if (open.empty())
                root = std::move(e);
            else
                open.back()->children.push_back(std::move(e));
            open.push_back(raw);
        } else if (reader.isEndElement() && !open.empty()) {
            open.pop_back();
        }
    }
    // An XML error makes atEnd true and ends the loop; a document with no element at all leaves
    // root null and throws here too.
    if (reader.hasError() || !root)
        throw AppError(ErrorClass::InOutError, QStringLiteral("The report template is no XML (line %1): %2")
                                                   .arg(reader.lineNumber())
                                                   .arg(reader.errorString()));
    return root;
}

const Element& none()
{
    // A shared empty element, handed out for missing children so that chains like
    // childOf(childOf(e, ...)) need no null checks.
    static const Element empty;
    return empty;
}

const Element& childOf(const Element& parent, const QString& name)
{
    const Element* c = parent.child(name);
    return c ? *c : none();
}

// The Value attribute of a child element, or the fallback.
QString valueOf(const Element& parent, const QString& child, const QString& fallback = {})
{
    const Element* e = parent.child(child);
    return e ? e->value : fallback;
}

double numberOf(const Element& parent, const QString& child, double fallback)
{
    bool ok = false;
    const double value = valueOf(parent, child).toDouble(&ok);
    return ok ? value : fallback;
}

bool isTrue(const QString& value)
{
    // Matches True in any letter case, or exactly 1; anything else, the empty string included, is
    // false.
    return value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1");
}

ReportTemplate::Object readObject(const Element& e, ReportTemplate::Object::Kind kind)
{
    ReportTemplate::Object o;
    o.kind = kind;
    o.name = valueOf(e, QStringLiteral("Name"));
    const Element& size = childOf(e, QStringLiteral("Size"));
    o.box = QRectF(numberOf(size, QStringLiteral("Left"), 0), numberOf(size, QStringLiteral("Top"), 0),
                   numberOf(size, QStringLiteral("Width"), 0), numberOf(size, QStringLiteral("Height"), 0));
    const Element& frames = childOf(e, QStringLiteral("Frames"));
    // FrameBorders is a single string, so each border is found by substring: "frbLeft,frbBottom"
    // sets only left and bottom.
    const QString borders = valueOf(frames, QStringLiteral("FrameBorders"));
    o.frame.left = borders.contains(QLatin1String("frbLeft"));
    o.frame.top = borders.contains(QLatin1String("frbTop"));
    o.frame.right = borders.contains(QLatin1String("frbRight"));
    o.frame.bottom = borders.contains(QLatin1String("frbBottom"));
    o.frame.width = numberOf(frames, QStringLiteral("FrameWidth"), 1);
    const Element& font = childOf(e, QStringLiteral("Font"));
    // The Font struct's own defaults for family and size are kept when Name or Size is missing.
    o.font.family = valueOf(font, QStringLiteral("Name"), o.font.family);
    o.font.pointSize = numberOf(font, QStringLiteral("Size"), o.font.pointSize);
    const QString style = valueOf(font, QStringLiteral("Style"));
    o.font.bold = style.contains(QLatin1String("fsBold"));
    o.font.italic = style.contains(QLatin1String("fsItalic"));
    o.font.underline = style.contains(QLatin1String("fsUnderline"));
    const QString align = valueOf(e, QStringLiteral("Alignment"));
    // Any other or missing Alignment, taLeftJustify included, gives Left.
    o.align = align == QLatin1String("taCenter")         ? ReportTemplate::Align::Centre
              : align == QLatin1String("taRightJustify") ? ReportTemplate::Align::Right
                                                         : ReportTemplate::Align::Left;
    // The text sits at Data/Memo/Text; a missing step anywhere on that path yields an empty text.
    o.text = valueOf(childOf(childOf(e, QStringLiteral("Data")), QStringLiteral("Memo")), QStringLiteral("Text"));
    return o;
}

} // namespace

ReportTemplate ReportTemplate::load(const QString& path)
{
    return parse(FileRead::whole(path));
}

ReportTemplate ReportTemplate::parse(const QByteArray& xml)
{
    const std::unique_ptr<Element> root = readTree(xml);
    // Only Page1 under Pages is read; any further page is ignored.
    const Element* page = childOf(*root, QStringLiteral("Pages")).child(QStringLiteral("Page1"));
    if (!page)
        throw AppError(ErrorClass::InOutError, QStringLiteral("The report template has no page"));
    ReportTemplate t;
    // Each dimension that is missing or not numeric takes its own default, 210 or 297.
    t.m_pageSize = QSizeF(numberOf(*page, QStringLiteral("Width"), 210), numberOf(*page, QStringLiteral("Height"), 297));
    const QString orientation = valueOf(*page, QStringLiteral("Orientation"));
    // Landscape when Orientation is poLandscape, True or 1.
    t.m_landscape = orientation == QLatin1String("poLandscape") || isTrue(orientation);
    const Element& margins = childOf(*page, QStringLiteral("Margins"));
    t.m_margins = QMarginsF(numberOf(margins, QStringLiteral("Left"), 0), numberOf(margins, QStringLiteral("Top"), 0),
                            numberOf(margins, QStringLiteral("Right"), 0), numberOf(margins, QStringLiteral("Bottom"), 0));
    for (const auto& e : page->children) {
        // Only children whose tag starts with Object are taken, and among them only the two
        // ClassNames below; other kinds are skipped without error.
        if (!e->tag.startsWith(QLatin1String("Object")))
            continue;
        const QString kind = valueOf(*e, QStringLiteral("ClassName"));
        if (kind == QLatin1String("TfrMemoView"))
            t.m_objects.append(readObject(*e, Object::Kind::Text));
        else if (kind == QLatin1String("TfrLineView"))
            t.m_objects.append(readObject(*e, Object::Kind::Line));
    }
    return t;
}

// Only text objects match, and the first one with the name wins.
const ReportTemplate::Object* ReportTemplate::find(const QString& name) const
{
    for (const Object& o : m_objects)
        if (o.kind == Object::Kind::Text && o.name == name)
            return &o;
    return nullptr;
}

// Changes only the first text object of that name; line objects are never matched.
void ReportTemplate::setText(const QString& name, const QString& text)
{
    for (Object& o : m_objects)
        if (o.kind == Object::Kind::Text && o.name == name) {
            o.text = text;
            return;
        }
    throw AppError(ErrorClass::InvalidArgument, QStringLiteral("%1 not found").arg(name));
}
