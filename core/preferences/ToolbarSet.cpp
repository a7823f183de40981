#include "core/preferences/ToolbarSet.h"

#include "core/errors/Error.h"
#include "core/files/SettingsDir.h"
#include "core/images/ProgramImages.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSaveFile>
#include <QStyle>
#include <QTextStream>

namespace ToolbarSet {
namespace {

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
    static const QList<Toolbar> toolbars = [] {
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
    if (!file.exists())
        return defaultNames();
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(QStringLiteral("Cannot read the toolbar set \"%1\": %2").arg(fileName, file.errorString()));
    QStringList names;
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line))
        names << line.trimmed();
    return names;
}

void save(const QString &fileName, const QStringList &names)
{
    QSaveFile file(fileName);
    QByteArray content;
    for (const QString &name : names)
        content += name.toUtf8() + "\r\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw Error(QStringLiteral("Cannot write the toolbar set \"%1\": %2").arg(fileName, file.errorString()));
}

QStringList shownNames(const QStringList &names)
{
    QStringList shown;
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
    for (const Toolbar &toolbar : catalog())
        if (toolbar.name != kSeparator && !names.contains(toolbar.name))
            captions << toolbar.caption;
    captions.sort(Qt::CaseInsensitive);
    return captions;
}

QIcon image(const QString &name)
{
    const QIcon command = ProgramImages::commandImage(name);
    if (command.isNull())
        return {};
    // Disabled buttons show the grey copy of their own image.
    QIcon icon;
    const int toolbarSize = QApplication::style()->pixelMetric(QStyle::PM_ToolBarIconSize);
    for (const int size : {16, toolbarSize}) {
        const QPixmap normal = command.pixmap(size, size);
        icon.addPixmap(normal);
        icon.addPixmap(QPixmap::fromImage(disabledImage(normal.toImage())), QIcon::Disabled);
    }
    return icon;
}

QColor disabledGrey(const QColor &color)
{
    const int average = (color.red() + color.green() + color.blue()) / 3;
    const int value = (average / 2 + 96) % 256;
    return QColor(value, value, value);
}

QImage disabledImage(const QImage &image)
{
    QImage work(image.size(), QImage::Format_ARGB32);
    work.fill(kFill);
    {
        QPainter painter(&work);
        painter.drawImage(0, 0, image);
    }
    const QRgb transparentGrey = disabledGrey(kFill).rgb();
    for (int y = 0; y < work.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(work.scanLine(y));
        for (int x = 0; x < work.width(); ++x) {
            const QRgb grey = disabledGrey(QColor::fromRgb(line[x])).rgb();
            line[x] = grey == transparentGrey ? qRgba(0, 0, 0, 0) : grey;
        }
    }
    return work;
}

} // namespace ToolbarSet
