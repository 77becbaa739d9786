#pragma once
#include <QCheckBox>

// A check box whose caption breaks between words where its width is short, as a word-wrapped
// label does: a long option text stays whole in a narrow column.
class TUmbruchcheckbox : public QCheckBox {
  Q_OBJECT
public:
  explicit TUmbruchcheckbox(const QString &text, QWidget *eltern = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int breite) const override;

protected:
  void paintEvent(QPaintEvent *ereignis) override;
  bool hitButton(const QPoint &pos) const override;

private:
  int textanfang() const;
  QRect textrechteck(int breite) const;
};
