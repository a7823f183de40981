#pragma once

#include <QObject>
#include <functional>

// Takes drops of a name dragged from an editor (one non-empty line of selected text) on a grid's
// viewport, for the watch and parameter grids.
class EditorNameDropFilter : public QObject
{
public:
    EditorNameDropFilter(QObject *parent, std::function<void(const QString &)> dropped);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(const QString &)> m_dropped;
};
