#include "core/images/ProgramImages.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <map>

namespace {

enum class Mark { None, Invalid, Disabled, DisabledInvalid, Locked, Expired };

struct ObjectPicture
{
    const char *file;
    Mark mark = Mark::None;
};

// The positions follow the object kinds' picture indexes and the browser folders' icon choices.
const std::map<int, ObjectPicture> &objectPictures()
{
    static const std::map<int, ObjectPicture> pictures{
        {0, {"folder"}},
        {2, {"table"}},
        {3, {"index"}},
        {4, {"trigger"}},
        {5, {"function"}},
        {6, {"package"}},
        {7, {"package-spec"}},
        {8, {"package-body"}},
        {9, {"trash"}},
        {10, {"settings"}},
        {11, {"point-black"}},
        {12, {"point-blue"}},
        {13, {"point-green"}},
        {14, {"point-silver"}},
        {15, {"point-red"}},
        {16, {"point-yellow"}},
        {18, {"heart"}},
        {19, {"flag-black"}},
        {20, {"flag-blue"}},
        {21, {"flag-green"}},
        {22, {"flag-red"}},
        {23, {"flag-yellow"}},
        {25, {"timer"}},
        {42, {"role"}},
        {43, {"cluster"}},
        {44, {"constraint"}},
        {46, {"database-link"}},
        {47, {"directory"}},
        {49, {"library"}},
        {50, {"materialized-view"}},
        {51, {"procedure"}},
        {52, {"synonym"}},
        {53, {"tablespace"}},
        {54, {"type"}},
        {55, {"type-body"}},
        {56, {"user"}},
        {57, {"view"}},
        {58, {"sequence"}},
        {59, {"procedure", Mark::Invalid}},
        {60, {"function", Mark::Invalid}},
        {61, {"package", Mark::Invalid}},
        {62, {"trigger", Mark::Invalid}},
        {63, {"trigger", Mark::DisabledInvalid}},
        {64, {"trigger", Mark::Disabled}},
        {65, {"package-body", Mark::Invalid}},
        {66, {"constraint", Mark::Disabled}},
        {67, {"type", Mark::Invalid}},
        {68, {"type-body", Mark::Invalid}},
        {69, {"synonym", Mark::Invalid}},
        {70, {"view", Mark::Invalid}},
        {71, {"user", Mark::Locked}},
        {72, {"folder-blue"}},
        {73, {"folder-green"}},
        {74, {"folder-red"}},
        {77, {"hourglass"}},
        {78, {"table-recycled"}},
        {79, {"test"}},
        {80, {"table-temporary"}},
        {81, {"table-index-organized"}},
        {82, {"folder-green"}},
        {83, {"folder-red"}},
        {84, {"test-passed"}},
        {85, {"test-failed"}},
        {90, {"sql-previous"}},
        {91, {"sql-next"}},
        {115, {"breakpoint-possible"}},
        {116, {"debug-current-line"}},
        {117, {"breakpoint-current"}},
        {118, {"breakpoint"}},
        {119, {"breakpoint-refused"}},
        {120, {"breakpoint-disabled"}},
        {146, {"java"}},
        {147, {"java", Mark::Invalid}},
        {148, {"materialized-view", Mark::Invalid}},
        {149, {"library", Mark::Invalid}},
        {150, {"dbms-job"}},
        {151, {"chain"}},
        {152, {"scheduler-job"}},
        {153, {"job-class"}},
        {154, {"program"}},
        {155, {"schedule"}},
        {156, {"window"}},
        {157, {"window-group"}},
        {158, {"column"}},
        {164, {"table-partitioned"}},
        {165, {"table-partitioned-iot"}},
        {166, {"table-comment"}},
        {167, {"column-comment"}},
        {206, {"user", Mark::Expired}},
        {212, {"table-external"}},
        {214, {"scheduler-job", Mark::Disabled}},
    };
    return pictures;
}

QString objectFile(const QString &name)
{
    return QStringLiteral(":/icons/objects/%1.svg").arg(name);
}

QImage greyed(const QImage &image)
{
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int value = (qGray(line[x]) + 255) / 2;
            line[x] = qRgba(value, value, value, qAlpha(line[x]));
        }
    }
    return grey;
}

QPixmap markedPixmap(const ObjectPicture &picture, int size)
{
    const bool disabled = picture.mark == Mark::Disabled || picture.mark == Mark::DisabledInvalid;
    QImage image = QIcon(objectFile(QString::fromLatin1(picture.file))).pixmap(size, size).toImage();
    if (disabled)
        image = greyed(image);
    const char *mark = picture.mark == Mark::Invalid || picture.mark == Mark::DisabledInvalid ? "mark-invalid"
                       : picture.mark == Mark::Disabled                                         ? "mark-disabled"
                       : picture.mark == Mark::Locked                                           ? "mark-locked"
                                                                                                : "mark-expired";
    QPainter painter(&image);
    painter.drawPixmap(0, 0, QIcon(objectFile(QString::fromLatin1(mark))).pixmap(size, size));
    return QPixmap::fromImage(image);
}

QIcon pictureIcon(const ObjectPicture &picture)
{
    if (picture.mark == Mark::None)
        return QIcon(objectFile(QString::fromLatin1(picture.file)));
    QIcon icon;
    for (const int size : {16, 24, 32})
        icon.addPixmap(markedPixmap(picture, size));
    return icon;
}

struct CommandImage
{
    const char *themeName; // the freedesktop icon naming specification's name; empty for none
    const char *file;      // ours, under ":/icons/commands"
};

const QHash<QString, CommandImage> &commandImages()
{
    static const QHash<QString, CommandImage> images = [] {
        const std::pair<const char *, CommandImage> pairs[] = {
            {"New", {"document-new", "new"}},
            {"LogOn", {"", "log-on"}},
            {"LogOff", {"", "log-off"}},
            {"Reopen", {"document-open-recent", "open"}},
            {"Save", {"document-save", "save"}},
            {"SaveAs", {"document-save-as", "save-as"}},
            {"SaveAll", {"", "save-all"}},
            {"Print", {"document-print", "print"}},
            {"PrintSetup", {"", "print-setup"}},
            {"PageSetup", {"document-page-setup", "page-setup"}},
            {"PrintScreen", {"", "print-screen"}},
            {"Execute", {"media-playback-start", "execute"}},
            {"ExecuteNonStop", {"media-seek-forward", "execute-nonstop"}},
            {"ExecuteCurrentSQL", {"media-skip-forward", "execute-current"}},
            {"Break", {"media-playback-stop", "break"}},
            {"Commit", {"", "commit"}},
            {"Rollback", {"", "rollback"}},
            {"ExplainPlan", {"", "explain-plan"}},
            {"Notification", {"", "notification"}},
            {"Preferences", {"preferences-system", "preferences"}},
            {"SelectionUnIndent", {"format-indent-less", "indent-less"}},
            {"SelectionIndent", {"format-indent-more", "indent-more"}},
            {"SelectionLowercase", {"", "lowercase"}},
            {"SelectionUppercase", {"", "uppercase"}},
            {"SelectionComment", {"", "comment"}},
            {"SelectionUnComment", {"", "uncomment"}},
            {"SelectAll", {"edit-select-all", "select-all"}},
            {"Clear", {"edit-clear", "clear"}},
            {"GotoLine", {"go-jump", "goto-line"}},
            {"CodeAssistant", {"", "code-assistant"}},
            {"Macro", {"media-record", "macro"}},
            {"MacroRecording", {"", "macro-recording"}},
            {"MacroRecordingDim", {"", "macro-recording-dim"}},
            {"MacroPlay", {"", "macro-play"}},
            {"MacroPlayMany", {"", "macro-play-many"}},
            {"Formatter", {"", "formatter"}},
            {"FormatterXML", {"", "formatter-xml"}},
            {"FormatterJSON", {"", "formatter-json"}},
            {"DBMSOutput", {"", "add-for-logging"}},
            {"InvalidObjects", {"dialog-warning", "invalid-objects"}},
            {"Sessions", {"", "sessions"}},
            {"FindDatabaseObjects", {"edit-find", "find"}},
            {"CloseWindow", {"window-close", "close-window"}},
            {"CloseAllWindows", {"", "close-all-windows"}},
        };
        QHash<QString, CommandImage> table;
        for (const auto &[toolbar, image] : pairs)
            table.insert(QStringLiteral("ToolBar") + QLatin1String(toolbar), image);
        return table;
    }();
    return images;
}

// Ours for a standard theme name, for desktops without an icon theme: the commands' picture where
// one fits, else the one of that name under ":/icons/standard"; null when we have none.
QIcon ownStandardImage(const QString &name)
{
    static const QHash<QString, QString> shared = {
        {QStringLiteral("media-playback-start"), QStringLiteral(":/icons/commands/execute.svg")},
        {QStringLiteral("media-playback-stop"), QStringLiteral(":/icons/commands/break.svg")},
        {QStringLiteral("edit-find"), QStringLiteral(":/icons/commands/find.svg")},
    };
    const QString file = shared.value(name, QStringLiteral(":/icons/standard/%1.svg").arg(name));
    return QFile::exists(file) ? QIcon(file) : QIcon();
}

} // namespace

namespace ProgramImages {

QIcon objectImage(int imageIndex)
{
    static QHash<int, QIcon> cache;
    if (const auto cached = cache.constFind(imageIndex); cached != cache.cend())
        return *cached;
    const auto found = objectPictures().find(imageIndex);
    if (found == objectPictures().end())
        return {};
    return *cache.insert(imageIndex, pictureIcon(found->second));
}

QList<int> objectImageIndexes()
{
    QList<int> indexes;
    for (const auto &entry : objectPictures())
        indexes.append(entry.first);
    return indexes;
}

bool hasCommandImage(const QString &toolbarName)
{
    return commandImages().contains(toolbarName);
}

QIcon commandImage(const QString &toolbarName)
{
    const auto found = commandImages().constFind(toolbarName);
    if (found == commandImages().cend())
        return {};
    const QIcon ours(QStringLiteral(":/icons/commands/%1.svg").arg(QLatin1String(found->file)));
    return *found->themeName ? QIcon::fromTheme(QLatin1String(found->themeName), ours) : ours;
}

QIcon standardImage(QStyle::StandardPixmap pixmap)
{
    static QHash<int, QIcon> cache;
    auto found = cache.constFind(pixmap);
    if (found == cache.cend())
        found = cache.insert(pixmap, QApplication::style()->standardIcon(pixmap));
    return *found;
}

QIcon themeImage(const QString &name)
{
    static QHash<QString, QIcon> cache;
    auto found = cache.constFind(name);
    if (found == cache.cend())
        found = cache.insert(name, QIcon::fromTheme(name, ownStandardImage(name)));
    return *found;
}

} // namespace ProgramImages
