#include "editors/table/TableAttributesPanel.h"

#include "editors/table/StorageEdits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

template <typename Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLineEdit *attributeEdit(const char *name)
{
    return named(new QLineEdit, name);
}

QCheckBox *attributeBox(const QString &caption, const char *name)
{
    return named(new QCheckBox(caption), name);
}

QComboBox *attributeList(const QStringList &items, const char *name)
{
    auto *box = named(new QComboBox, name);
    box->addItems(items);
    return box;
}

// The item equal to `text` without regard to case; none when no item matches.
void chooseItem(QComboBox &box, const QString &text)
{
    box.setCurrentIndex(box.findText(text, Qt::MatchFixedString));
}

QString chosenItem(const QComboBox &box)
{
    return box.currentIndex() < 0 ? QString() : box.currentText();
}

const QStringList kCacheItems{QStringLiteral("Default"), QStringLiteral("Keep"), QStringLiteral("None")};

} // namespace

TableAttributesPanel::TableAttributesPanel(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    GBStorage = new StorageEdits(false);
    layout->addWidget(GBStorage);
    layout->addWidget(buildOptions());
    layout->addStretch();
}

QWidget *TableAttributesPanel::buildOptions()
{
    auto *options = new QWidget;
    auto *column = new QVBoxLayout(options);
    m_organization = new QGroupBox(QStringLiteral("Organization"));
    auto *organization = new QHBoxLayout(m_organization);
    RBOrganizationHeap = named(new QRadioButton(QStringLiteral("Heap")), "RBOrganizationHeap");
    RBOrganizationIndex = named(new QRadioButton(QStringLiteral("Index")), "RBOrganizationIndex");
    RBOrganizationExternal = named(new QRadioButton(QStringLiteral("External")), "RBOrganizationExternal");
    RBOrganizationHeap->setChecked(true);
    for (QRadioButton *button : {RBOrganizationHeap, RBOrganizationIndex, RBOrganizationExternal}) {
        organization->addWidget(button);
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                followOrganization();
        });
    }
    column->addWidget(m_organization);

    auto *duration = new QGroupBox(QStringLiteral("Duration"));
    auto *durationLayout = new QHBoxLayout(duration);
    CBTemporary = attributeBox(QStringLiteral("Temporary"), "CBTemporary");
    CBPreserveRowsOnCommit = attributeBox(QStringLiteral("Preserve rows on commit"), "CBPreserveRowsOnCommit");
    durationLayout->addWidget(CBTemporary);
    durationLayout->addWidget(CBPreserveRowsOnCommit);
    column->addWidget(duration);
    connect(CBTemporary, &QCheckBox::toggled, this, [this](bool temporary) {
        if (temporary)
            RBOrganizationHeap->setChecked(true);
        else
            CBPreserveRowsOnCommit->setChecked(false);
    });
    connect(CBPreserveRowsOnCommit, &QCheckBox::toggled, this, [this](bool preserve) {
        if (preserve)
            CBTemporary->setChecked(true);
    });

    auto *flags = new QGridLayout;
    CBCompress = attributeBox(QStringLiteral("Compress"), "CBCompress");
    CBoxCompress = attributeList({QString(), QStringLiteral("Basic"), QStringLiteral("OLTP"),
                                  QStringLiteral("Archive High"), QStringLiteral("Archive Low"),
                                  QStringLiteral("Query High"), QStringLiteral("Query Low")},
                                 "CBoxCompress");
    CBoxCompress->setEnabled(false);
    connect(CBCompress, &QCheckBox::toggled, this, [this](bool compress) {
        if (!compress)
            CBoxCompress->setCurrentIndex(0);
        CBoxCompress->setEnabled(compress);
    });
    CBLogging = attributeBox(QStringLiteral("Logging"), "CBLogging");
    CBRowDependencies = attributeBox(QStringLiteral("Row Dependencies"), "CBRowDependencies");
    CBEnableRowMovement = attributeBox(QStringLiteral("Enable Row Movement"), "CBEnableRowMovement");
    CBCache = attributeBox(QStringLiteral("Cache"), "CBCache");
    CBMonitoring = attributeBox(QStringLiteral("Monitoring"), "CBMonitoring");
    CBReadOnly = attributeBox(QStringLiteral("Read only"), "CBReadOnly");
    CBParallel = attributeBox(QStringLiteral("Parallel"), "CBParallel");
    EDegree = attributeEdit("EDegree");
    EInstances = attributeEdit("EInstances");
    CBResultCache = attributeList({QStringLiteral("Default"), QStringLiteral("Force"), QStringLiteral("Manual")},
                                  "CBResultCache");
    CBBufferPool = attributeList({QStringLiteral("Default"), QStringLiteral("Keep"), QStringLiteral("Recycle")},
                                 "CBBufferPool");
    CBFlashCache = attributeList(kCacheItems, "CBFlashCache");
    CBCellFlashCache = attributeList(kCacheItems, "CBCellFlashCache");
    flags->addWidget(CBCompress, 0, 0);
    flags->addWidget(CBoxCompress, 0, 1);
    flags->addWidget(CBLogging, 1, 0);
    flags->addWidget(CBRowDependencies, 1, 1);
    flags->addWidget(CBEnableRowMovement, 2, 0);
    flags->addWidget(CBCache, 2, 1);
    flags->addWidget(CBMonitoring, 3, 0);
    flags->addWidget(CBReadOnly, 3, 1);
    flags->addWidget(CBParallel, 4, 0);
    auto *parallel = new QHBoxLayout;
    parallel->addWidget(new QLabel(QStringLiteral("Degree")));
    parallel->addWidget(EDegree);
    parallel->addWidget(new QLabel(QStringLiteral("Instances")));
    parallel->addWidget(EInstances);
    flags->addLayout(parallel, 4, 1);
    int row = 5;
    for (const auto &[caption, box] : {std::pair{QStringLiteral("Result Cache"), CBResultCache},
                                       std::pair{QStringLiteral("Buffer Pool"), CBBufferPool},
                                       std::pair{QStringLiteral("Flash Cache"), CBFlashCache},
                                       std::pair{QStringLiteral("Cell Flash Cache"), CBCellFlashCache}}) {
        flags->addWidget(new QLabel(caption), row, 0);
        flags->addWidget(box, row++, 1);
    }
    column->addLayout(flags);
    column->addStretch();
    return options;
}

void TableAttributesPanel::followOrganization()
{
    const bool heap = RBOrganizationHeap->isChecked();
    if (!heap) {
        CBTemporary->setChecked(false);
        CBPreserveRowsOnCommit->setChecked(false);
    }
    CBTemporary->setEnabled(heap);
    CBPreserveRowsOnCommit->setEnabled(heap);
    GBStorage->setEnabled(!RBOrganizationExternal->isChecked());
}

void TableAttributesPanel::setTablespaces(const QStringList &tablespaces)
{
    const QString shown = GBStorage->CBTablespace->currentText();
    GBStorage->CBTablespace->clear();
    GBStorage->CBTablespace->addItems(tablespaces);
    GBStorage->CBTablespace->setCurrentText(shown);
}

QStringList TableAttributesPanel::tablespaces() const
{
    QStringList items;
    for (int item = 0; item < GBStorage->CBTablespace->count(); ++item)
        items.append(GBStorage->CBTablespace->itemText(item));
    return items;
}

void TableAttributesPanel::setOrganizationEnabled(bool enabled)
{
    m_organization->setEnabled(enabled);
}

void TableAttributesPanel::show(const TableAttributes &a)
{
    switch (a.organization) {
    case TableOrganization::Heap: RBOrganizationHeap->setChecked(true); break;
    case TableOrganization::Index: RBOrganizationIndex->setChecked(true); break;
    case TableOrganization::External: RBOrganizationExternal->setChecked(true); break;
    }
    CBTemporary->setChecked(a.temporary);
    CBPreserveRowsOnCommit->setChecked(a.preserveRows);
    GBStorage->setEnabled(a.storageEnabled && a.organization != TableOrganization::External);
    GBStorage->show(a);
    chooseItem(*CBBufferPool, a.bufferPool);
    chooseItem(*CBFlashCache, a.flashCache);
    chooseItem(*CBCellFlashCache, a.cellFlashCache);
    chooseItem(*CBResultCache, a.resultCache);
    CBCompress->setEnabled(a.compressEnabled);
    CBCompress->setChecked(a.compress);
    CBoxCompress->setCurrentIndex(a.compress ? std::max(0, CBoxCompress->findText(a.compressFor, Qt::MatchFixedString)) : 0);
    CBLogging->setChecked(a.logging);
    CBCache->setChecked(a.cache);
    CBReadOnly->setVisible(a.readOnlyShown);
    CBReadOnly->setChecked(a.readOnly);
    CBMonitoring->setChecked(a.monitoring);
    CBParallel->setChecked(a.parallel);
    EDegree->setText(a.degree);
    EInstances->setText(a.instances);
    CBRowDependencies->setEnabled(a.rowDependenciesEnabled);
    CBRowDependencies->setChecked(a.rowDependencies);
    CBEnableRowMovement->setChecked(a.rowMovement);
}

TableAttributes TableAttributesPanel::read() const
{
    TableAttributes a;
    a.organization = RBOrganizationIndex->isChecked()      ? TableOrganization::Index
                     : RBOrganizationExternal->isChecked() ? TableOrganization::External
                                                           : TableOrganization::Heap;
    a.temporary = CBTemporary->isChecked();
    a.preserveRows = CBPreserveRowsOnCommit->isChecked();
    a.storageEnabled = GBStorage->isEnabled();
    GBStorage->readInto(a);
    a.bufferPool = chosenItem(*CBBufferPool);
    a.flashCache = chosenItem(*CBFlashCache);
    a.cellFlashCache = chosenItem(*CBCellFlashCache);
    a.resultCache = chosenItem(*CBResultCache);
    a.compressEnabled = CBCompress->isEnabled();
    a.compress = CBCompress->isChecked();
    a.compressFor = CBoxCompress->currentText();
    a.logging = CBLogging->isChecked();
    a.cache = CBCache->isChecked();
    a.readOnlyShown = !CBReadOnly->isHidden();
    a.readOnly = CBReadOnly->isChecked();
    a.monitoring = CBMonitoring->isChecked();
    a.parallel = CBParallel->isChecked();
    a.degree = EDegree->text().trimmed();
    a.instances = EInstances->text().trimmed();
    a.rowDependenciesEnabled = CBRowDependencies->isEnabled();
    a.rowDependencies = CBRowDependencies->isChecked();
    a.rowMovement = CBEnableRowMovement->isChecked();
    return a;
}
