/*
 * Builds a titled frame of radio buttons from a string list, each button's button-group id being
 * its index in the list, so the checked id is the chosen index and a switch-on is reported as that
 * index.
 */
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString &titel, QWidget *eltern) : QGroupBox(titel, eltern) {
  m_gruppe = new QButtonGroup(this);
  m_layout = new QVBoxLayout(this);
  m_layout->setSpacing(2);
  // idToggled also fires for the button being switched off; only the one switched on is reported,
  // so a change of choice emits once.
  connect(m_gruppe, &QButtonGroup::idToggled, this, [this](int id, bool an) {
    if (an)
      emit itemIndexGeaendert(id);
  });
}

void TRadioGroup::setItems(const QStringList &eintraege) {
  for (QAbstractButton *b : m_gruppe->buttons()) {
    m_gruppe->removeButton(b);
    delete b;
  }
  m_eintraege = eintraege;
  for (int i = 0; i < eintraege.size(); ++i) {
    auto *b = new QRadioButton(eintraege[i], this);
    m_gruppe->addButton(b, i);
    m_layout->addWidget(b);
  }
}

int TRadioGroup::ItemIndex() const { return m_gruppe->checkedId(); }

QRadioButton *TRadioGroup::knopf(int index) const { return qobject_cast<QRadioButton *>(m_gruppe->button(index)); }

void TRadioGroup::setItemIndex(int index) {
  if (index == ItemIndex())
    return;
  if (index < 0) {
    if (QAbstractButton *b = m_gruppe->checkedButton()) {
      // An exclusive group keeps its checked button from being unchecked, so exclusivity is lifted
      // for this one call.
      m_gruppe->setExclusive(false);
      b->setChecked(false);
      m_gruppe->setExclusive(true);
    }
    return;
  }
  if (QAbstractButton *b = m_gruppe->button(index))
    b->setChecked(true);
}
