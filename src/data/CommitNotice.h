#pragma once
// What committed operations wrote, as the connection saw it happen: per table (upper case),
// the rows touched (their rowids before and after the write) and the vehicles those rows named
// before and after it (VEHICLE's own IDNAME, every other table's column that refers to it; ""
// for a row that names none). A renamed vehicle is kept as such, old name to new.
//
// A table whose rows name no vehicle, or whose shape the connection did not know when it was
// written, has its vehicles unknown: a listener then takes any vehicle as touched.
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

class CommitNotice {
public:
    struct Table {
        QSet<qint64> rows;
        QSet<QString> vehicles;
        bool vehiclesKnown = true;
    };

    bool isEmpty() const { return m_tables.isEmpty(); }
    QSet<QString> tables() const;
    bool wrote(const QString& table) const { return m_tables.contains(table); }
    bool wroteAny(const QSet<QString>& tables) const;
    // The table's entry, or nullptr when it was not written.
    const Table* table(const QString& name) const;

    // Whether rows of the vehicle may have been written in one of these tables.
    bool touches(const QSet<QString>& tables, const QString& vehicle) const;
    // The vehicles named by the rows written in these tables; nullopt when one of them was
    // written with its vehicles unknown.
    std::optional<QSet<QString>> vehicles(const QSet<QString>& tables) const;
    // Vehicles whose IDNAME changed, old name to new.
    const QHash<QString, QString>& renamed() const { return m_renamed; }

    // The part of the notice that concerns these tables.
    CommitNotice only(const QSet<QString>& tables) const;
    void merge(const CommitNotice& other);

    // Building a notice (the connection's collector, and tests).
    void addRow(const QString& table, qint64 rowId);
    void addVehicle(const QString& table, const QString& vehicle);
    void setVehiclesUnknown(const QString& table);
    void addRename(const QString& from, const QString& to);

private:
    QHash<QString, Table> m_tables;
    QHash<QString, QString> m_renamed;
};
