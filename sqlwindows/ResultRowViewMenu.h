#pragma once

#include <QObject>
#include <QVariant>
#include <functional>

class QMenu;
class QWidget;
class RecordView;

// The row view's popup (Copy, Cut, Paste, Find column in grid, Export, Print) and the commands
// behind it. Cut and Paste change the current line's field of the current record, and only while
// `editable` says the result may be edited and the field is not read-only.
class ResultRowViewMenu : public QObject
{
    Q_OBJECT

public:
    ResultRowViewMenu(RecordView &view, std::function<bool()> editable, QWidget *parent);

    QMenu &PopupMenuQVGrid() const { return *m_menu; }

    void Copy() const;
    void Cut();
    void Paste();
    // The shown lines (caption and value) as an XML spreadsheet, replacing what the file held.
    void ExportToFile(const QString &fileName) const;

Q_SIGNALS:
    void findColumnRequested();

private:
    void Export() const;
    void Print() const;
    void setCurrentValue(const QVariant &value);

    RecordView &m_view;
    std::function<bool()> m_editable;
    QMenu *m_menu;
};
