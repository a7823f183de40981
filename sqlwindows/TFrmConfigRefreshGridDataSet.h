#pragma once

#include "shell/dialogs/TBaseForm.h"

class QLineEdit;

// "Auto refresh configuration": edits the comma-separated list of delays the result forms offer
// for auto refresh. OK writes it to the preferences file at once.
class TFrmConfigRefreshGridDataSet : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFrmConfigRefreshGridDataSet(QWidget *parent = nullptr);

    QLineEdit &ERefreshDelays() const { return *m_delays; }

    // Shows the dialog with the current list; true when the user saved a new one.
    static bool Execute(QWidget *parent);

    void accept() override;

private:
    QLineEdit *m_delays;
};
