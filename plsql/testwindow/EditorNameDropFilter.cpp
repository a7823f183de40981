#include "plsql/testwindow/EditorNameDropFilter.h"

#include "platform/editor/Scintilla.h"

#include <QDropEvent>
#include <QMimeData>

namespace {

QString droppedName(const QDropEvent &event)
{
    if (!qobject_cast<QsciScintilla *>(event.source()) || !event.mimeData()->hasText())
        return {};
    const QString text = event.mimeData()->text().trimmed();
    return text.contains(u'\n') || text.contains(u'\r') ? QString() : text;
}

} // namespace

EditorNameDropFilter::EditorNameDropFilter(QObject *parent, std::function<void(const QString &)> dropped)
    : QObject(parent)
    , m_dropped(std::move(dropped))
{
}

bool EditorNameDropFilter::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        if (droppedName(*drag).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString name = droppedName(*drop);
        if (name.isEmpty())
            return false;
        drop->acceptProposedAction();
        m_dropped(name);
        return true;
    }
    default: return false;
    }
}
