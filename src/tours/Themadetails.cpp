/*
 * Read-only view of one topic and, optionally, one subtopic, each loaded by key from the database.
 * themaAnzeigen fills the three labels. subthemaAnzeigen shows the subtopic box only when its row
 * exists, and the box starts hidden, so a caller that never asks for a subtopic shows none.
 */
#include "Themadetails.h"

#include "platform/Verbindung.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Texts from the database are shown as they are, never as rich text.
QLabel *textlabel(const QString &name, QWidget *eltern) {
  auto *label = new QLabel(eltern);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

} // namespace

TThemadetails::TThemadetails(QWidget *owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Themadetails"));
  setWindowTitle(QStringLiteral("Themadetails"));
  setMinimumWidth(460);

  auto *thema = new QGroupBox(QStringLiteral("Themendetails"), this);
  Themalabel = textlabel(QStringLiteral("Themalabel"), thema);
  Titellabel = textlabel(QStringLiteral("Titellabel"), thema);
  Erlaeuterungenlabel = textlabel(QStringLiteral("Erlaeuterungenlabel"), thema);
  auto *form = new QFormLayout(thema);
  form->addRow(QStringLiteral("Thema:"), Themalabel);
  form->addRow(QStringLiteral("Titel:"), Titellabel);
  form->addRow(QStringLiteral("Erläuterungen:"), Erlaeuterungenlabel);

  Subthemabox = new QGroupBox(QStringLiteral("Subthema"), this);
  Subthemabox->setObjectName(QStringLiteral("Subthemabox"));
  Subthematitel = textlabel(QStringLiteral("Subthematitel"), Subthemabox);
  Subthemamemo = new QPlainTextEdit(Subthemabox);
  Subthemamemo->setObjectName(QStringLiteral("Subthemamemo"));
  Subthemamemo->setReadOnly(true);
  auto *sub = new QVBoxLayout(Subthemabox);
  sub->addWidget(Subthematitel);
  sub->addWidget(Subthemamemo);
  Subthemabox->hide();

  SchliessenButton = new QPushButton(QStringLiteral("&Schließen"), this);
  SchliessenButton->setObjectName(QStringLiteral("SchliessenButton"));
  auto *knoepfe = new QHBoxLayout;
  knoepfe->addStretch();
  knoepfe->addWidget(SchliessenButton);

  auto *haupt = new QVBoxLayout(this);
  haupt->addWidget(thema);
  // Stretch factor 1 gives any extra height to the subtopic box and its text field.
  haupt->addWidget(Subthemabox, 1);
  haupt->addLayout(knoepfe);

  connect(SchliessenButton, &QPushButton::clicked, this, &QDialog::accept);
}

// A key of 0 or below skips the query. With no row the labels are filled from an empty record, and
// only then is false returned.
bool TThemadetails::themaAnzeigen(TVerbindung &v, int themennr) {
  const QList<TDatensatz> z =
      themennr > 0 ? v.zeilen(QStringLiteral("SELECT thema, fuehrungsplanungstitel, erlaeuterungen FROM themen WHERE zaehler = ?"), {themennr})
                   : QList<TDatensatz>();
  const TDatensatz t = z.isEmpty() ? TDatensatz() : z.first();
  Themalabel->setText(t.alsText(QStringLiteral("thema")));
  Titellabel->setText(t.alsText(QStringLiteral("fuehrungsplanungstitel")));
  QString erlaeuterungen = t.alsText(QStringLiteral("erlaeuterungen"));
  // "\r\n" is replaced before a lone "\r", so "a\r\nb\rc" becomes "a\nb\nc"; the other order would
  // turn each "\r\n" into two line breaks.
  Erlaeuterungenlabel->setText(erlaeuterungen.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')));
  return !z.isEmpty();
}

// Hides the box again when the key is 0 or below or finds no row, so a dialog reused for another
// topic drops an earlier subtopic.
bool TThemadetails::subthemaAnzeigen(TVerbindung &v, int subthemennr) {
  const QList<TDatensatz> z =
      subthemennr > 0 ? v.zeilen(QStringLiteral("SELECT titel, beschreibung FROM unterthemen WHERE zaehler = ?"), {subthemennr})
                      : QList<TDatensatz>();
  if (z.isEmpty()) {
    Subthemabox->hide();
    return false;
  }
  Subthematitel->setText(z.first().alsText(QStringLiteral("titel")));
  Subthemamemo->setPlainText(z.first().alsText(QStringLiteral("beschreibung")));
  Subthemabox->show();
  return true;
}
