#include "objects/find/FoundRows.h"

QString FoundRows::key(const QString &owner, const QString &name, const QString &type)
{
    // Parts never hold a line break, so it cannot join two different triples into one key.
    return owner + u'\n' + name + u'\n' + type;
}

int FoundRows::indexOf(const QString &owner, const QString &name, const QString &type) const
{
    return m_byObject.value(key(owner, name, type), -1);
}

void FoundRows::append(FoundRow row)
{
    const int index = count();
    m_byFullName.insert(row.FullName, index);
    m_byObject.insert(key(row.Owner, row.Name, row.Type), index);
    m_rows.push_back(std::move(row));
}

void FoundRows::addLine(int index, int line)
{
    FoundRow &row = m_rows[size_t(index)];
    if (row.Lines.isEmpty())
        row.Lines = QStringLiteral(";");
    row.Lines += QString::number(line) + u';';
    ++row.Cnt;
    if (index < m_taken)
        m_changed.insert(index);
}

void FoundRows::setSource(int index, const QString &source)
{
    m_rows[size_t(index)].Src = source;
    if (index < m_taken)
        m_changed.insert(index);
}

FoundRows::Batch FoundRows::takeBatch()
{
    Batch batch;
    batch.firstAdded = m_taken;
    for (int index = m_taken; index < count(); ++index)
        batch.added.push_back(m_rows[size_t(index)]);
    for (int index : std::as_const(m_changed))
        batch.changed.append({index, m_rows[size_t(index)]});
    m_taken = count();
    m_changed.clear();
    return batch;
}

QList<int> HitLines(const QString &lines)
{
    QList<int> numbers;
    for (const QStringView part : QStringView(lines).split(u';', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = part.toInt(&ok);
        if (ok)
            numbers.append(number);
    }
    return numbers;
}

bool isViewType(const QString &type)
{
    const QString upper = type.toUpper();
    return upper == QLatin1String("VIEW") || upper == QLatin1String("MATERIALIZED VIEW");
}
