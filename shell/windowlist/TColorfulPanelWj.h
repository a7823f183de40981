#pragma once

#include <QMetaType>
#include <QString>
#include <QWidget>

class QPainter;

enum class TColorfulPanelStateWj { cpsBasic, cpsExecuting };

// A task window's state as the indicator shows it: red while executing; when idle black, with a
// yellow right half for unsaved text and a blue left half for a unit that needs compiling.
struct ColorfulPanelState
{
    TColorfulPanelStateWj StateWj = TColorfulPanelStateWj::cpsBasic;
    bool NeedSave = false;
    bool NeedCompile = false;

    QString hint() const;
    void paint(QPainter &painter, const QRect &rect) const;

    bool operator==(const ColorfulPanelState &) const = default;
};
Q_DECLARE_METATYPE(ColorfulPanelState)

// The state indicator of a task window's status bar; the window list paints the same for its entries.
class TColorfulPanelWj : public QWidget
{
    Q_OBJECT

public:
    explicit TColorfulPanelWj(QWidget *parent = nullptr);

    const ColorfulPanelState &state() const { return m_state; }
    void SetStateWj(TColorfulPanelStateWj value);
    void SetNeedSave(bool value);
    void SetNeedCompile(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setState(const ColorfulPanelState &state);
    void UpdateHintWj();

    ColorfulPanelState m_state;
};
