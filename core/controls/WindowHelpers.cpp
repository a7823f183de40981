#include "core/controls/WindowHelpers.h"

#include "core/settings/IniFile.h"
#include "platform/data/DataSet.h"
#include "platform/editor/Scintilla.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMetaProperty>
#include <QWidget>

namespace {

int &lockCount()
{
    static int count = 0;
    return count;
}

struct FullScreenState
{
    bool fullScreen = false;
    bool maximizedBefore = false;
};

FullScreenState &fullScreenState()
{
    static FullScreenState state;
    return state;
}

constexpr qsizetype kMaxActions = 32;

// Where a grid keeps the edit triggers it had before it was made read-only.
constexpr char kEditTriggersBeforeReadOnly[] = "editTriggersBeforeReadOnly";

void setGridReadOnly(QAbstractItemView &grid, bool readOnly)
{
    const QVariant saved = grid.property(kEditTriggersBeforeReadOnly);
    if (readOnly) {
        if (!saved.isValid())
            grid.setProperty(kEditTriggersBeforeReadOnly, int(grid.editTriggers()));
        grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else if (saved.isValid()) {
        grid.setEditTriggers(QAbstractItemView::EditTriggers(saved.toInt()));
        grid.setProperty(kEditTriggersBeforeReadOnly, QVariant());
    }
}

void setReadOnlyProperty(QObject &object, bool readOnly)
{
    const QMetaObject &meta = *object.metaObject();
    const int index = meta.indexOfProperty("readOnly");
    if (index >= 0 && meta.property(index).isWritable() && meta.property(index).metaType().id() == QMetaType::Bool)
        meta.property(index).write(&object, readOnly);
}

} // namespace

bool ControlIsVisible(const QWidget *c)
{
    for (const QWidget *widget = c; widget; widget = widget->parentWidget())
        if (!widget->isVisible() || !widget->isEnabled())
            return false;
    return c != nullptr;
}

void InvalidateAllControlForWinControl(QWidget *AControl)
{
    if (!AControl || !AControl->isVisible())
        return;
    AControl->repaint();
    for (QWidget *child : AControl->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            child->repaint();
}

void SetReadOnly(QObject &Component, bool Value)
{
    if (qobject_cast<DataSet *>(&Component))
        return;
    if (qobject_cast<QComboBox *>(&Component) || qobject_cast<QCheckBox *>(&Component))
        static_cast<QWidget &>(Component).setEnabled(!Value);
    else if (auto *editor = qobject_cast<QsciScintilla *>(&Component))
        editor->setReadOnly(Value);
    else if (auto *grid = qobject_cast<QAbstractItemView *>(&Component))
        setGridReadOnly(*grid, Value);
    else
        setReadOnlyProperty(Component, Value);
    for (QObject *child : Component.children())
        SetReadOnly(*child, Value);
}

void LockWindow(QWidget &Ctrl)
{
    if (lockCount()++ == 0)
        Ctrl.window()->setUpdatesEnabled(false);
}

void UnLockWindow(QWidget &Ctrl)
{
    if (lockCount() == 0 || --lockCount() > 0)
        return;
    Ctrl.window()->setUpdatesEnabled(true);
    Ctrl.update();
}

int WindowLockCount()
{
    return lockCount();
}

void ActionsStateSaveAndDisable(const QList<QAction *> &ActList, quint64 &ActListStates)
{
    ActListStates = 0;
    for (qsizetype i = 0; i < std::min(ActList.size(), kMaxActions); ++i) {
        if (ActList[i]->isEnabled()) {
            ActList[i]->setEnabled(false);
            ActListStates |= quint64(1) << i;
        }
    }
}

void ActionsStateLoadAndEnable(const QList<QAction *> &ActList, quint64 ActListStates)
{
    for (qsizetype i = 0; i < std::min(ActList.size(), kMaxActions); ++i)
        if (ActListStates & (quint64(1) << i))
            ActList[i]->setEnabled(true);
}

void SaveFormSizeAndPosition(const QWidget &AForm, const QString &AFileName)
{
    IniFile ini = IniFile::load(AFileName);
    SaveFormSizeAndPosition(AForm, ini);
    ini.save(AFileName);
}

void SaveFormSizeAndPosition(const QWidget &AForm, IniFile &ini)
{
    const QString section = AForm.objectName();
    const QRect place = AForm.geometry();
    ini.setValue(section, QStringLiteral("Top"), QString::number(place.top()));
    ini.setValue(section, QStringLiteral("Left"), QString::number(place.left()));
    ini.setValue(section, QStringLiteral("Width"), QString::number(place.width()));
    ini.setValue(section, QStringLiteral("Height"), QString::number(place.height()));
}

void LoadFormSizeAndPosition(QWidget &AForm, const QString &AFileName, const QWidget &mainWindow)
{
    const IniFile ini = IniFile::load(AFileName);
    const QString section = AForm.objectName();
    const QRect current = AForm.geometry();
    if (!ini.sectionNames().contains(section, Qt::CaseInsensitive)) {
        const QRect main = mainWindow.geometry();
        AForm.move(main.left() + main.width() / 2 - current.width() / 2,
                   main.top() + main.height() / 2 - current.height() / 2);
        return;
    }
    const auto number = [&](const char *key, int fallback) {
        bool ok = false;
        const int value = ini.value(section, QString::fromLatin1(key)).toInt(&ok);
        return ok ? value : fallback;
    };
    AForm.setGeometry(number("Left", current.left()), number("Top", current.top()), number("Width", current.width()),
                      number("Height", current.height()));
}

void ChangeAppFullScreenMode(QWidget &mainWindow)
{
    FullScreenState &state = fullScreenState();
    if (!state.fullScreen) {
        state.maximizedBefore = mainWindow.isMaximized();
        mainWindow.showFullScreen();
    } else if (state.maximizedBefore) {
        mainWindow.showMaximized();
    } else {
        mainWindow.showNormal();
    }
    state.fullScreen = !state.fullScreen;
}

bool IsAppFullScreen()
{
    return fullScreenState().fullScreen;
}
