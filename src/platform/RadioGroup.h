#pragma once
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

// A framed group of radio buttons chosen by index, like the list windows'
// radio groups ("personenbezogene Filterung").
class TRadioGroup : public QGroupBox {
  Q_OBJECT
public:
  explicit TRadioGroup(const QString &titel = {}, QWidget *eltern = nullptr);

  void setItems(const QStringList &eintraege);
  QStringList Items() const { return m_eintraege; }
  int count() const { return m_eintraege.size(); }
  // -1 when nothing is chosen.
  int ItemIndex() const;
  // Indexes outside the items are ignored; -1 clears the choice.
  void setItemIndex(int index);
  QRadioButton *knopf(int index) const;

signals:
  // Only when the user (or setItemIndex) changes the choice.
  void itemIndexGeaendert(int index);

private:
  QStringList m_eintraege;
  QButtonGroup *m_gruppe;
  QVBoxLayout *m_layout;
};
