// The kinds bound through a widget's property (any widget, radio buttons) and the picture.
#include "pages/record/values/ValueKind.h"

#include "data/AppError.h"
#include "pages/record/PictureView.h"
#include "pages/record/RadioGroup.h"
#include "pages/record/values/EditRelay.h"
#include "shell/CaptionRegistry.h"

#include <QMetaProperty>

namespace {

// Binds a stored value to one named Qt property of a widget that a factory builds. It looks the
// property up by name on each call to show, read, text and edit wiring, so any widget type with
// that property fits.
class PropertyKind : public ValueKind {
public:
    PropertyKind(MakeWidget make, QByteArray property) : m_make(std::move(make)), m_property(std::move(property)) {}

    QWidget* make(QWidget* parent) const override
    {
        // An empty factory and a factory that returns null both raise the error, so a kind never
        // hands back a missing widget.
        QWidget* widget = m_make ? m_make(parent) : nullptr;
        if (!widget)
            throw AppError(ErrorClass::InvalidArgument, QStringLiteral("No widget made for its value"));
        // Reparents the widget to `parent` even when the factory built it with another parent or
        // with none.
        widget->setParent(parent);
        return widget;
    }
    // Throws when the widget lacks the property or cannot write it. For a property with no notify
    // signal it connects nothing, so edits to that widget are never reported.
    void onEdited(QWidget* widget, QObject* context, std::function<void()> edited, EditSignal) const override
    {
        const QMetaProperty property = metaProperty(widget);
        if (!property.isValid() || !property.isWritable())
            throw AppError(ErrorClass::InvalidArgument, QStringLiteral("%1 has no writable property %2")
                                                            .arg(widget->objectName(), QLatin1String(m_property)));
        // A property without a notify signal is shown, and written only through setText.
        if (!property.hasNotifySignal())
            return;
        // The relay is a child of `context`, so it is deleted with it, and that deletion also ends
        // the connection. The relay calls `edited` on each notify signal.
        auto* relay = new EditRelay(std::move(edited), context);
        // The notify signal is known only at run time, so the connection goes through meta
        // methods, and the relay's slot is found by its signature "relay()".
        QObject::connect(widget, property.notifySignal(), relay,
                         relay->metaObject()->method(relay->metaObject()->indexOfSlot("relay()")));
    }
    void show(QWidget* widget, const QVariant& stored, const ValueContext&) const override
    {
        const QMetaProperty property = metaProperty(widget);
        // NULL as the property type's empty value, so that a typed property takes it.
        const bool anyType = property.metaType().id() == QMetaType::QVariant;
        // Example: a null stored value written to a QString property becomes an empty QString. A
        // property typed as QVariant takes the null variant itself.
        property.write(widget, stored.isNull() && !anyType ? QVariant(property.metaType()) : stored);
    }
    ValueRead read(QWidget* widget, const ValueContext&) const override
    {
        // A null value and an empty string both read as a null QVariant, so a cleared text stores
        // nothing. Other values, 0 and false included, are kept as they are.
        const QVariant value = widget->property(m_property.constData());
        if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
            return ValueRead::of(QVariant());
        return ValueRead::of(value);
    }
    // The text is the property value converted through QVariant::toString.
    QString text(const QWidget* widget) const override { return widget->property(m_property.constData()).toString(); }
    void setText(QWidget* widget, const QString& text) const override
    {
        widget->setProperty(m_property.constData(), text);
    }

private:
    // When the name is missing, indexOfProperty gives -1 and the result is an invalid
    // QMetaProperty, which onEdited checks for.
    QMetaProperty metaProperty(const QWidget* widget) const
    {
        const QMetaObject* meta = widget->metaObject();
        return meta->property(meta->indexOfProperty(m_property.constData()));
    }

    MakeWidget m_make;
    QByteArray m_property;
};

// A RadioGroup whose "value" property holds the chosen option. The options are copied into the
// factory, so every widget this kind makes gets the same list.
class RadiosKind : public PropertyKind {
public:
    explicit RadiosKind(QList<RadioOption> options)
        : PropertyKind([options](QWidget* parent) { return new RadioGroup(options, parent); }, "value")
    {
    }
    // The caption goes on the group itself rather than beside it.
    bool captionInside() const override { return true; }
    void setCaption(QWidget* widget, const QString& captionId) const override
    {
        // Registers the caption id against the group's "title" property, so the registry sets the
        // title text.
        CaptionRegistry::instance().addProperty(widget, "title", captionId);
    }
};

// A view with no value of its own: it reads nothing, shows no text, accepts no edits and reports
// itself as not editable.
class PictureKind : public ValueKind {
public:
    QWidget* make(QWidget* parent) const override { return new PictureView(parent); }
    void onEdited(QWidget*, QObject*, std::function<void()>, EditSignal) const override {}
    // The picture is read again when the view is on screen (its source is the binder's).
    void show(QWidget* widget, const QVariant&, const ValueContext&) const override { static_cast<PictureView*>(widget)->invalidate(); }
    // Returns ValueRead::nothing rather than a null value.
    ValueRead read(QWidget*, const ValueContext&) const override { return ValueRead::nothing(); }
    QString text(const QWidget*) const override { return QString(); }
    void setText(QWidget*, const QString&) const override {}
    bool editable() const override { return false; }
};

} // namespace

namespace Values {

// Each call makes a new kind that holds its own copy of the options.
ValueKindPtr radios(QList<RadioOption> options)
{
    return std::make_shared<RadiosKind>(std::move(options));
}

ValueKindPtr picture()
{
    // Made once on the first call, then the same instance goes to every caller; a function-local
    // static is initialised only once, even with several threads.
    static const ValueKindPtr kind = std::make_shared<PictureKind>();
    return kind;
}

ValueKindPtr property(MakeWidget make, const QByteArray& property)
{
    // Each call makes a new kind with its own factory and a copy of the property name.
    return std::make_shared<PropertyKind>(std::move(make), property);
}

} // namespace Values
