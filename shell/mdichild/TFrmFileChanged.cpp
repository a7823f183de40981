#include "shell/mdichild/TFrmFileChanged.h"

#include "core/services/ObjectServices.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kMinimumWidth = 340;
constexpr int kMargin = 70;
} // namespace

TFrmFileChanged::TFrmFileChanged(const QString &shortFileName, QWidget *parent)
    : QDialog(parent)
    , m_labelMsg(new QLabel(shortFileName + QStringLiteral(" timestamp has changed."), this))
{
    setObjectName(QStringLiteral("FrmFileChanged"));
    setWindowTitle(QStringLiteral("File was changed"));
    m_labelMsg->setObjectName(QStringLiteral("LabelMsg"));
    auto *question = new QLabel(QStringLiteral("Reload?"), this);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *yes = buttons->addButton(QStringLiteral("Yes"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("No"), QDialogButtonBox::RejectRole);
    QPushButton *differences = buttons->addButton(QStringLiteral("Differences..."), QDialogButtonBox::ActionRole);
    differences->setObjectName(QStringLiteral("ButtonDifferences"));
    // The comparison needs the compare service of the object operations.
    differences->setEnabled(ObjectOps::installed());
    yes->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(differences, &QPushButton::clicked, this, &TFrmFileChanged::differencesRequested);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_labelMsg);
    layout->addWidget(question);
    layout->addWidget(buttons);
    setFixedWidth(std::max(kMinimumWidth, m_labelMsg->fontMetrics().horizontalAdvance(m_labelMsg->text()) + kMargin));
}
