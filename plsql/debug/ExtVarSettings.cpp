#include "plsql/debug/ExtVarSettings.h"

#include <QStringList>

namespace {

QString flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

int integerOr(const QString &value, int fallback)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : fallback;
}

// Each "key=value" line of the text, in order.
template<class Visit>
void forEachSetting(const QString &text, Visit visit)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0)
            visit(line.left(equals), line.mid(equals + 1));
    }
}

QString oneLine(QString text)
{
    return text.replace(u'\r', u' ').replace(u'\n', u' ');
}

} // namespace

bool GetCollectionSettings(const QString &s, TCollectionSettings &cs)
{
    bool collection = false;
    forEachSetting(s, [&](const QString &key, const QString &value) {
        if (key == u"Type")
            collection = value == u"Collection";
        else if (key == u"CollectionItemsType") {
            bool ok = false;
            const int index = value.toInt(&ok);
            cs.ColType = !ok ? ctAll : index >= ctAll && index <= ctMinMax ? TColType(index) : ctMinMax;
        } else if (key == u"CollectionN")
            cs.sItem = integerOr(value, 0);
        else if (key == u"CollectionM")
            cs.eItem = integerOr(value, 0);
        else if (key == u"ChBoxCollectionCount")
            cs.ACount = value == u"1";
        else if (key == u"ChBoxCollectionShowOnlyExistingItems")
            cs.ShowOnlyExistingItems = value == u"1";
    });
    return collection;
}

QString ExtVarSettings::toText() const
{
    QStringList lines{QStringLiteral("Type=") + type,
                      QStringLiteral("CollectionItemsType=") + QString::number(itemsType),
                      QStringLiteral("CollectionN=") + n,
                      QStringLiteral("CollectionM=") + m,
                      QStringLiteral("ChBoxCollectionCount=") + flag(count),
                      QStringLiteral("ChBoxCollectionShowOnlyExistingItems=") + flag(showOnlyExistingItems),
                      QStringLiteral("DataType=") + dataType,
                      QStringLiteral("ChBoxAllFields=") + flag(allFields)};
    for (const ExtVarField &field : fields)
        lines << QStringLiteral("MT_Fields=%1;%2;%3;%4")
                     .arg(field.checked ? QStringLiteral("True") : QStringLiteral("False"), field.name, field.dataType, oneLine(field.comment));
    QString text = lines.join(u'\n');
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\n' || text.back() == u'\r'))
        text.chop(1);
    return text;
}

ExtVarSettings ExtVarSettings::fromText(const QString &text)
{
    ExtVarSettings settings;
    forEachSetting(text, [&](const QString &key, const QString &value) {
        if (key == u"Type")
            settings.type = value;
        else if (key == u"CollectionItemsType")
            settings.itemsType = integerOr(value, settings.itemsType);
        else if (key == u"CollectionN")
            settings.n = value;
        else if (key == u"CollectionM")
            settings.m = value;
        else if (key == u"ChBoxCollectionCount")
            settings.count = value == u"1";
        else if (key == u"ChBoxCollectionShowOnlyExistingItems")
            settings.showOnlyExistingItems = value == u"1";
        else if (key == u"DataType")
            settings.dataType = value;
        else if (key == u"ChBoxAllFields")
            settings.allFields = value == u"1";
        else if (key == u"MT_Fields") {
            // The first three ";" delimit flag, name and type; the comment is the rest.
            const QStringList parts = value.split(u';');
            ExtVarField field;
            field.checked = parts.value(0) == u"True";
            field.name = parts.value(1);
            field.dataType = parts.value(2);
            field.comment = parts.size() > 3 ? QStringList(parts.mid(3)).join(u';') : QString();
            settings.fields.push_back(field);
        }
    });
    return settings;
}
