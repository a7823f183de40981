#pragma once

#include <QDialog>

class QLabel;

// "File was changed": reload the file that another program changed? "Yes" accepts, "No" rejects,
// "Differences..." asks for the comparison and leaves the question open.
class TFrmFileChanged : public QDialog
{
    Q_OBJECT

public:
    TFrmFileChanged(const QString &shortFileName, QWidget *parent = nullptr);

    QLabel *LabelMsg() const { return m_labelMsg; }

Q_SIGNALS:
    void differencesRequested();

private:
    QLabel *m_labelMsg;
};
