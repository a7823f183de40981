#pragma once

#include "platform/data/FieldKind.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class DataSet;

// The declaration of one field: what a data set is created from.
struct FieldDef
{
    QString name;
    FieldKind kind = FieldKind::String;
    int size = 0; // characters or bytes for the kinds that have one (fieldKindHasSize), else 0
    bool required = false;
};

// One field of a data set. Its value is the one of the data set's current record (the edit buffer
// while the data set is being edited). Owned by its data set; valid while the field list stands.
class Field
{
public:
    Field(DataSet &dataSet, const FieldDef &def, int index);
    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;

    DataSet &dataSet() const { return m_dataSet; }
    const FieldDef &def() const { return m_def; }
    const QString &name() const { return m_def.name; }
    FieldKind kind() const { return m_def.kind; }
    int size() const { return m_def.size; }
    int index() const { return m_index; }

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible && !m_internal; }
    // A field the program keeps for itself (the key rows are written back by): hidden for good and
    // offered in no list of columns.
    bool isInternal() const { return m_internal; }
    void setInternal()
    {
        m_internal = true;
        m_visible = false;
    }
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_def.name : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }

    QVariant value() const;
    void setValue(const QVariant &value); // converted to the field's kind; throws DataError
    QVariant oldValue() const;            // the value before the pending edit
    bool isNull() const;
    void clear() { setValue(QVariant()); }

    QString asString() const; // display text in the default locale, empty for null
    void setAsString(const QString &text) { setValue(QVariant(text)); }
    qint64 asInteger() const;
    double asFloat() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;

private:
    DataSet &m_dataSet;
    FieldDef m_def;
    int m_index;
    bool m_readOnly = false;
    bool m_visible = true;
    bool m_internal = false;
    QString m_displayLabel;
};
