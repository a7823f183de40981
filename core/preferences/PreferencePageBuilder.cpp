/*
 * Builds a preferences page from setting definitions and records for each control, or group of
 * radio buttons, a binding that loads it from the store and saves it back. build walks the
 * registry, boxLayout finds or creates the box for a definition, and addControl or addRadio fills
 * it. Radio buttons are only gathered during the walk; bindRadioGroups binds them afterwards, when
 * their groups are complete. Building reads no values, so the controls show the stored settings
 * only once the load halves of the bindings have run.
 */
#include "core/preferences/PreferencePageBuilder.h"

#include "core/preferences/SettingWidgets.h"
#include "core/settings/SettingsStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace {

// The object name is more than a label: the radio bindings use it as the setting's key.
template<class Widget>
Widget *named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QSpinBox *spinBox(const SettingDef &def, QWidget *parent)
{
    auto *spin = named(new QSpinBox(parent), def.name);
    // A minimum and maximum of 0 together mean no limit. A range of 0 to 10 still counts as
    // limited because its maximum is not 0.
    const bool limited = def.minimum != 0 || def.maximum != 0;
    // The range has to be set explicitly, since a QSpinBox otherwise stops at 99 and would cut
    // larger stored values.
    spin->setRange(limited ? def.minimum : std::numeric_limits<int>::min(),
                   limited ? def.maximum : std::numeric_limits<int>::max());
    spin->setSingleStep(def.step);
    return spin;
}

} // namespace

PreferencePageBuilder::PreferencePageBuilder(const SettingsRegistry &registry, std::vector<SettingBinding> &bindings)
    : m_registry(registry)
    , m_bindings(bindings)
{
}

// Call it before build, which looks the control up by setting name. Radio settings do not pass
// through this lookup.
void PreferencePageBuilder::setCustomControl(const QString &name, CustomControl control)
{
    m_custom.insert(name, std::move(control));
}

// The returned widget has no parent, so the caller must take ownership. Rows follow the order of
// the registry, not that of the sections argument.
QWidget *PreferencePageBuilder::build(const QStringList &sections)
{
    auto *content = new QWidget;
    auto *page = new QVBoxLayout(content);
    QHash<QString, QFormLayout *> boxes;
    for (const SettingDef &def : m_registry.defs()) {
        if (!sections.contains(def.section) || def.has(SettingDef::HiddenControl) ||
            def.kind == SettingKind::NumberChoice)
            continue;
        // The section is part of the key, so boxes with the same caption in two sections stay
        // separate.
        QFormLayout *form = boxLayout(page, boxes, def.section + u'/' + def.box);
        if (def.kind == SettingKind::Radio)
            addRadio(def, form);
        else
            addControl(def, form);
    }
    page->addStretch();
    bindRadioGroups();
    return content;
}

QFormLayout *PreferencePageBuilder::boxLayout(QVBoxLayout *page, QHash<QString, QFormLayout *> &boxes,
                                              const QString &box)
{
    if (QFormLayout *form = boxes.value(box))
        return form;
    // Takes everything after the first slash, so a box caption may contain slashes but a section
    // name may not: Editor/Tabs/Indent gives Tabs/Indent.
    const QString caption = box.section(u'/', 1);
    auto *form = new QFormLayout;
    // An empty box name puts the rows straight on the page. A name of blanks only is not empty and
    // gives a group box without a title.
    if (caption.isEmpty()) {
        page->addLayout(form);
    } else {
        auto *group = new QGroupBox(caption.trimmed());
        group->setLayout(form);
        page->addWidget(group);
    }
    // By now the form is attached to the page or a group box, which addControl and addRadio need
    // for form->parentWidget().
    boxes.insert(box, form);
    return form;
}

void PreferencePageBuilder::addControl(const SettingDef &def, QFormLayout *form)
{
    QWidget *parent = form->parentWidget();
    SettingBinding binding;
    // The lambdas below capture this copy and the widget pointer by value, so they do not depend
    // on def. They must not run after the page is deleted.
    const QString name = def.name;
    // A custom control fills in the binding itself, and the early return means that no note row is
    // added for it.
    if (const CustomControl custom = m_custom.value(name)) {
        form->addRow(def.caption, custom(def, parent, binding));
        m_bindings.push_back(std::move(binding));
        return;
    }
    switch (def.kind) {
    case SettingKind::Check:
    case SettingKind::PortableMarker: {
        auto *box = named(new QCheckBox(def.caption, parent), name);
        form->addRow(box);
        binding = {[=](const SettingsStore &s) { box->setChecked(s.boolean(name)); },
                   [=](SettingsStore &s) { s.setBoolean(name, box->isChecked()); }};
        break;
    }
    case SettingKind::Spin: {
        QSpinBox *spin = spinBox(def, parent);
        form->addRow(def.caption, spin);
        binding = {[=](const SettingsStore &s) { spin->setValue(s.integer(name)); },
                   [=](SettingsStore &s) { s.setInteger(name, spin->value()); }};
        break;
    }
    case SettingKind::Text: {
        auto *edit = named(new QLineEdit(parent), name);
        form->addRow(def.caption, edit);
        binding = {[=](const SettingsStore &s) { edit->setText(s.text(name)); },
                   [=](SettingsStore &s) { s.setText(name, edit->text()); }};
        break;
    }
    case SettingKind::ItemIndex: {
        auto *combo = named(new QComboBox(parent), name);
        combo->addItems(def.items);
        form->addRow(def.caption, combo);
        // The stored value is the position in def.items, so reordering the items changes what
        // saved settings mean; -1 stands for no selection.
        binding = {[=](const SettingsStore &s) { combo->setCurrentIndex(s.integer(name)); },
                   [=](SettingsStore &s) { s.setInteger(name, combo->currentIndex()); }};
        break;
    }
    case SettingKind::Color: {
        auto *button = named(new ColorButton(parent), name);
        form->addRow(def.caption, button);
        binding = {[=](const SettingsStore &s) { button->setColorValue(s.integer(name)); },
                   [=](SettingsStore &s) { s.setInteger(name, button->colorValue()); }};
        break;
    }
    case SettingKind::Font: {
        auto *button = named(new FontButton(def.caption, parent), name);
        form->addRow(button);
        binding = {[=](const SettingsStore &s) { button->setFontSetting(s.fontSetting(name)); },
                   [=](SettingsStore &s) { s.setFontSetting(name, button->fontSetting()); }};
        break;
    }
    case SettingKind::SideText: {
        auto *edit = named(new QPlainTextEdit(parent), name);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        form->addRow(new QLabel(def.caption, parent));
        form->addRow(edit);
        binding = {[=](const SettingsStore &s) { edit->setPlainText(s.text(name)); },
                   [=](SettingsStore &s) { s.setText(name, edit->toPlainText()); }};
        break;
    }
    // Returns before the push below, which would otherwise add an empty binding.
    case SettingKind::Radio:
    case SettingKind::NumberChoice:
        return;
    }
    if (!def.note.isEmpty())
        form->addRow(new QLabel(def.note, parent));
    m_bindings.push_back(std::move(binding));
}

void PreferencePageBuilder::addRadio(const SettingDef &def, QFormLayout *form)
{
    // A reference into the map, so that assigning the new group also stores it there. Buttons with
    // the same def.group exclude each other even when they sit in different boxes.
    QButtonGroup *&group = m_radioGroups[def.group];
    if (!group) {
        // Owned by the form of the group's first button, so it goes away with the page.
        group = new QButtonGroup(form);
        m_radioGroupOrder.emplace_back(def.group, group);
    }
    auto *button = named(new QRadioButton(def.caption, form->parentWidget()), def.name);
    group->addButton(button);
    form->addRow(button);
}

// A group may show no chosen button (the file may say so), which an exclusive group only allows
// while its exclusiveness is lifted.
void PreferencePageBuilder::bindRadioGroups()
{
    for (const auto &[id, group] : m_radioGroupOrder) {
        // The init capture copies the pointer, because a structured binding cannot be captured by
        // plain name in C++17.
        m_bindings.push_back(
            {[group = group](const SettingsStore &s) {
                 group->setExclusive(false);
                 for (QAbstractButton *button : group->buttons())
                     button->setChecked(s.boolean(button->objectName()));
                 group->setExclusive(true);
             },
             [group = group](SettingsStore &s) {
                 // The others are set to false before the chosen one is set to true, so the store
                 // does not hold two chosen buttons in between. With none chosen, the whole group
                 // is stored as false.
                 for (QAbstractButton *button : group->buttons())
                     if (!button->isChecked())
                         s.setBoolean(button->objectName(), false);
                 if (QAbstractButton *chosen = group->checkedButton())
                     s.setBoolean(chosen->objectName(), true);
             }});
    }
    // Without this, a second build would add its buttons to the previous page's groups and bind
    // those groups again.
    m_radioGroupOrder.clear();
    m_radioGroups.clear();
}
