/*
 * Translates a toolbar set between the names in its file, the captions in the preferences lists
 * and the icons on the buttons. The table in catalog serves both directions, and a name it lacks
 * drops out as soon as captions are looked up. Sets keep their stored order throughout; only the
 * available captions are sorted. Icons come from image, whose engine draws on demand and takes its
 * disabled look from disabledImage.
 */
#include "core/preferences/ToolbarSet.h"

#include "core/errors/Error.h"
#include "core/files/SettingsDir.h"
#include "core/files/WholeFile.h"
#include "core/images/ProgramImages.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QTextStream>

namespace ToolbarSet {
namespace {

// In display order and without the "ToolBar" prefix, which defaultNames puts in front. Each entry
// needs a match in catalog, or shownNames leaves it out.
const QStringList kDefaultSet = {
    QStringLiteral("New"), QStringLiteral("Separator"), QStringLiteral("LogOn"), QStringLiteral("LogOff"),
    QStringLiteral("Separator"), QStringLiteral("Reopen"), QStringLiteral("Save"), QStringLiteral("Separator"),
    QStringLiteral("Print"), QStringLiteral("Separator"), QStringLiteral("Execute"), QStringLiteral("Break"),
    QStringLiteral("Commit"), QStringLiteral("Rollback"), QStringLiteral("Separator"),
    QStringLiteral("InvalidObjects"), QStringLiteral("Sessions"), QStringLiteral("FindDatabaseObjects"),
    QStringLiteral("SelectionComment"), QStringLiteral("SelectionUnComment"), QStringLiteral("ExplainPlan"),
};

// The fill behind each image; its grey is the transparent colour of the disabled images.
const QColor kFill(125, 22, 0);

} // namespace

const QList<Toolbar> &catalog()
{
    // Built once on the first call, so the returned reference stays valid and later calls cost
    // nothing.
    static const QList<Toolbar> toolbars = [] {
        // Captions must be unique, because nameOf returns the first match. They may differ from
        // the names: ToolBarLogOn is shown as "Connection" and is found again by that caption.
        const std::pair<const char *, const char *> pairs[] = {
            {"New", "New"}, {"LogOn", "Connection"}, {"LogOff", "Log Off Sessions"}, {"Reopen", "Reopen"},
            {"Save", "Save"}, {"SaveAs", "Save As ..."}, {"SaveAll", "Save All"}, {"Print", "Print"},
            {"PrintSetup", "Print Setup"}, {"PageSetup", "Page Setup"}, {"PrintScreen", "Print Screen"},
            {"Execute", "Execute"}, {"ExecuteNonStop", "Execute NonStop"},
            {"ExecuteCurrentSQL", "Execute Current SQL"}, {"Break", "Break"}, {"Commit", "Commit"},
            {"Rollback", "Rollback"}, {"ExplainPlan", "Explain Plan"}, {"Notification", "Notification"},
            {"Preferences", "Preferences"}, {"SelectionUnIndent", "Selection UnIndent"},
            {"SelectionIndent", "Selection Indent"}, {"SelectionLowercase", "Selection Lowercase"},
            {"SelectionUppercase", "Selection Uppercase"}, {"SelectionComment", "Selection Comment"},
            {"SelectionUnComment", "Selection UnComment"}, {"SelectAll", "Select All"}, {"Clear", "Clear"},
            {"GotoLine", "Goto line"}, {"CodeAssistant", "Code Assistant"}, {"Macro", "Macro Record"},
            {"Formatter", "PL/SQL Formatter"}, {"FormatterXML", "XML formatter"},
            {"FormatterJSON", "JSON formatter"}, {"DBMSOutput", "Add for logging"},
            {"InvalidObjects", "Invalid Objects"}, {"Sessions", "Sessions"},
            {"FindDatabaseObjects", "Find Database Objects"}, {"CloseWindow", "Close Window"},
            {"CloseAllWindows", "Close All Windows"}, {"Separator", "Separator"},
        };
        QList<Toolbar> list;
        for (const auto &[name, caption] : pairs)
            list.append({QStringLiteral("ToolBar") + QLatin1String(name), QString::fromLatin1(caption)});
        return list;
    }();
    return toolbars;
}

QString captionOf(const QString &name)
{
    for (const Toolbar &toolbar : catalog())
        if (toolbar.name == name)
            return toolbar.caption;
    return {};
}

QString nameOf(const QString &caption)
{
    for (const Toolbar &toolbar : catalog())
        if (toolbar.caption == caption)
            return toolbar.name;
    return {};
}

QString GetToolbarSettingsFileName()
{
    return GetProgramSettingsDir() + QStringLiteral("ToolbarButtons.ini");
}

QStringList defaultNames()
{
    QStringList names;
    for (const QString &entry : kDefaultSet)
        names << QStringLiteral("ToolBar") + entry;
    return names;
}

QStringList load(const QString &fileName)
{
    QFile file(fileName);
    // Only a missing file means the default set. One that exists but cannot be opened raises an
    // Error, so the user's set is not silently replaced by the default.
    if (!file.exists())
        return defaultNames();
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(QStringLiteral("Cannot read the toolbar set \"%1\": %2").arg(fileName, file.errorString()));
    QStringList names;
    QTextStream in(&file);
    QString line;
    // Trimming removes stray blanks around a name. An empty line becomes an empty name, which
    // shownNames later skips.
    while (in.readLineInto(&line))
        names << line.trimmed();
    return names;
}

void save(const QString &fileName, const QStringList &names)
{
    QByteArray content;
    // An empty set writes an empty file, which load returns as no names and not as the default
    // set.
    for (const QString &name : names)
        content += name.toUtf8() + "\r\n";
    WriteFileWhole(fileName, content);
}

QStringList shownNames(const QStringList &names)
{
    QStringList shown;
    // No catalog caption is empty, so an empty result means an unknown name. Repeated names are
    // kept, which separators depend on.
    for (const QString &name : names)
        if (!captionOf(name).isEmpty())
            shown << name;
    return shown;
}

QStringList selectedCaptions(const QStringList &names)
{
    QStringList captions;
    for (const QString &name : shownNames(names))
        captions << captionOf(name);
    return captions;
}

QStringList namesFromCaptions(const QStringList &captions)
{
    QStringList names;
    for (const QString &caption : captions) {
        const QString name = nameOf(caption);
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QStringList availableCaptions(const QStringList &names)
{
    QStringList captions;
    // Separators can be added any number of times by their own button, so they are not offered
    // here.
    for (const Toolbar &toolbar : catalog())
        if (toolbar.name != kSeparator && !names.contains(toolbar.name))
            captions << toolbar.caption;
    // The same case-blind order that ToolbarLists::makeAvailable needs for its binary search.
    captions.sort(Qt::CaseInsensitive);
    return captions;
}

namespace {

// A button image drawn when a button first shows at a size: start-up draws no image twice and none
// of a button it does not show. Disabled buttons show the grey copy of their own image.
class ToolbarImageEngine : public QIconEngine
{
public:
    explicit ToolbarImageEngine(QString name) : m_name(std::move(name)) {}

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // A disabled image of 24 by 24 has the key "24x24/1". Modes other than Disabled share the
        // entry ending in 0.
        const QString key = QStringLiteral("%1x%2/%3").arg(size.width()).arg(size.height()).arg(mode == QIcon::Disabled);
        const auto cached = m_pixmaps.constFind(key);
        if (cached != m_pixmaps.cend())
            return *cached;
        // Fetched on the first cache miss and kept, so further sizes and the grey copy come from
        // the same icon.
        if (m_command.isNull())
            m_command = ProgramImages::commandImage(m_name);
        const QPixmap normal = m_command.pixmap(size, QIcon::Normal, state);
        const QPixmap drawn = mode == QIcon::Disabled ? QPixmap::fromImage(disabledImage(normal.toImage())) : normal;
        m_pixmaps.insert(key, drawn);
        return drawn;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    // QIcon clones its engine when a shared icon is about to change; the copy takes the pixmaps
    // drawn so far with it.
    QIconEngine *clone() const override { return new ToolbarImageEngine(*this); }
    QString key() const override { return QStringLiteral("ToolbarImage"); }

private:
    QString m_name;
    QIcon m_command;
    QHash<QString, QPixmap> m_pixmaps;
};

} // namespace

QIcon image(const QString &name)
{
    // Tested before an engine is made, since an icon with an engine would not be null and the
    // caller could not tell that there is no image.
    if (!ProgramImages::hasCommandImage(name))
        return {};
    return QIcon(new ToolbarImageEngine(name));
}

QColor disabledGrey(const QColor &color)
{
    // For the fill 125, 22, 0 the average is 49, half of it 24, and the grey 120. Black gives 96
    // and white 223, so the remainder by 256 changes nothing for valid colours.
    const int average = (color.red() + color.green() + color.blue()) / 3;
    const int value = (average / 2 + 96) % 256;
    return QColor(value, value, value);
}

QImage disabledImage(const QImage &image)
{
    // This format stores each pixel as one QRgb, which the cast of the scan line below relies on.
    QImage work(image.size(), QImage::Format_ARGB32);
    // The fill comes before the image, so transparent pixels show it and half-transparent edges
    // blend with it.
    work.fill(kFill);
    {
        // The block ends the painter before the pixels are read and written directly.
        QPainter painter(&work);
        painter.drawImage(0, 0, image);
    }
    const QRgb transparentGrey = disabledGrey(kFill).rgb();
    for (int y = 0; y < work.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(work.scanLine(y));
        for (int x = 0; x < work.width(); ++x) {
            const QRgb grey = disabledGrey(QColor::fromRgb(line[x])).rgb();
            // The fill greys to 120, and so does any pixel with an average of 48 or 49; these
            // become fully transparent. The others turn opaque, as the grey carries full alpha.
            line[x] = grey == transparentGrey ? qRgba(0, 0, 0, 0) : grey;
        }
    }
    return work;
}

} // namespace ToolbarSet
