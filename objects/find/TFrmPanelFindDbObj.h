#pragma once

#include <QWidget>
#include <functional>

class QComboBox;
class QToolButton;

// An editable search-text box over the search history, with a clear button while it holds text.
QComboBox *NewSearchTextBox(QWidget *parent);

// A further search-text row below the search window's own, with an Include/Exclude choice. The rows
// are kept with the window; a search reads only the window's own text.
class TFrmPanelFindDbObj : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmPanelFindDbObj(QWidget *parent = nullptr);

    QToolButton *SBHideSearchField = nullptr;
    QComboBox *CBSearch = nullptr;
    QComboBox *CBIncExc = nullptr;
    // Called with the row when its hide button is pressed.
    std::function<void(TFrmPanelFindDbObj *)> DelPanelEvn;
};
