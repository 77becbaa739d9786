/*
 * Finds the next row of a list whose chosen field contains a typed text. TSuchdatenmenge hides the
 * list: TZeilensuchdaten keeps rows and a position itself, while TModellsuchdaten reads a query
 * model and gets and sets the window's current row through two callbacks. SuchenButtonClick checks
 * the field, then walks the rows from row 0 or from just after the current row, comparing
 * lower-cased texts. On a hit it moves the list there and relabels both buttons so the next click
 * continues. When nothing is found it returns to the last hit and closes.
 */
#include "Fuehrungssuche.h"

#include "platform/Abfragemodell.h"
#include "platform/Eingabetaste.h"
#include "platform/Meldungen.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

bool TSuchdatenmenge::hatFeld(const QString &feld) const {
  const QStringList felder = feldnamen();
  // Compared without letter case, so a field chosen in ComboBox1 matches however the data spells
  // it.
  return std::any_of(felder.begin(), felder.end(), [&](const QString &f) { return f.compare(feld, Qt::CaseInsensitive) == 0; });
}

// --- Rows held by the caller -------------------------------------------------------------------

TZeilensuchdaten::TZeilensuchdaten(QList<TDatensatz> z, int position) : zeilen(std::move(z)), m_position(position) {}

// The names come from the first row. An empty list has none, so every search stops at hatFeld.
QStringList TZeilensuchdaten::feldnamen() const { return zeilen.isEmpty() ? QStringList() : zeilen.first().spalten(); }

QString TZeilensuchdaten::feldtext(int zeile, const QString &feld) {
  if (zeile < 0 || zeile >= zeilen.size())
    return {};
  return anzeigetext(zeilen[zeile].wert(feld));
}

const TDatensatz *TZeilensuchdaten::aktuell() const {
  // Gives nullptr while no search has placed the position (-1) or when the position lies beyond
  // the rows.
  return m_position >= 0 && m_position < zeilen.size() ? &zeilen[m_position] : nullptr;
}

// --- A query result ------------------------------------------------------------------------------

TModellsuchdaten::TModellsuchdaten(TAbfragemodell *modell, std::function<int()> position, std::function<void(int)> positionieren)
    : m_modell(modell), m_position(std::move(position)), m_positionieren(std::move(positionieren)) {}

QStringList TModellsuchdaten::feldnamen() const { return m_modell ? m_modell->feldnamen() : QStringList(); }

int TModellsuchdaten::anzahl() {
  if (!m_modell)
    return 0;
  m_modell->allesHolen();
  return m_modell->rowCount();
}

// Without a position callback this is -1, so a continued search starts at row 0.
int TModellsuchdaten::position() const { return m_position ? m_position() : -1; }

void TModellsuchdaten::positionieren(int zeile) {
  if (m_positionieren)
    m_positionieren(zeile);
}

QString TModellsuchdaten::feldtext(int zeile, const QString &feld) {
  // As the list shows it, with the field's display format.
  return m_modell ? m_modell->anzeige(zeile, m_modell->feldindex(feld)) : QString();
}

// --- The dialog --------------------------------------------------------------------------------

TFuehrungssuche::TFuehrungssuche(QWidget *owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Fuehrungssuche"));
  setWindowTitle(QStringLiteral("Schnellsuche"));

  auto *kriterien = new QGroupBox(QStringLiteral("Kriterien"), this);
  ComboBox1 = new QComboBox(kriterien);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setMinimumContentsLength(20);
  Edit1 = new QLineEdit(kriterien);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  auto *form = new QFormLayout(kriterien);
  form->addRow(QStringLiteral("Feld:"), ComboBox1);
  form->addRow(QStringLiteral("enthält"), Edit1);

  SuchenButton = new QPushButton(QStringLiteral("&suchen"), this);
  SuchenButton->setObjectName(QStringLiteral("SuchenButton"));
  AbbruchButton = new QPushButton(QStringLiteral("&Abbruch"), this);
  AbbruchButton->setObjectName(QStringLiteral("AbbruchButton"));
  auto *knoepfe = new QHBoxLayout;
  knoepfe->addStretch();
  knoepfe->addWidget(SuchenButton);
  knoepfe->addWidget(AbbruchButton);

  auto *haupt = new QVBoxLayout(this);
  haupt->addWidget(kriterien);
  haupt->addLayout(knoepfe);

  connect(SuchenButton, &QPushButton::clicked, this, &TFuehrungssuche::SuchenButtonClick);
  // Enter starts the search (and, once found, searches on).
  Eingabetastenknopf(this, SuchenButton);
  connect(AbbruchButton, &QPushButton::clicked, this, &TFuehrungssuche::AbbruchButtonClick);
}

void TFuehrungssuche::showEvent(QShowEvent *ereignis) {
  QDialog::showEvent(ereignis);
  // Each time the dialog appears, the cursor goes into the search text.
  Edit1->setFocus();
}

void TFuehrungssuche::felderSetzen(QStringList felder) {
  // Sorted without letter case, so "name" and "Name" sit together.
  std::sort(felder.begin(), felder.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  ComboBox1->clear();
  ComboBox1->addItems(felder);
  // With no fields nothing is selected, so currentText is empty and hatFeld rejects the search.
  ComboBox1->setCurrentIndex(felder.isEmpty() ? -1 : 0);
}

void TFuehrungssuche::SuchenButtonClick() {
  // Both flags are reset on each click. Without Tabelle the click does nothing more and the dialog
  // stays open.
  gefunden = false;
  abbruch = false;
  if (!Tabelle)
    return;
  const QString feld = ComboBox1->currentText();
  if (!Tabelle->hatFeld(feld)) {
    Meldungen::hinweis(QStringLiteral("Das Feld \"%1\" gibt es in dieser Liste nicht.").arg(feld), this);
    return;
  }
  // Both sides are lower-cased, so "Berlin" finds "BERLIN-Mitte".
  const QString gesucht = Edit1->text().toLower();
  // The button text tells a first search from a continued one. "&suchen" starts at row 0; after a
  // hit, with the list at row 4, "&weitersuchen" starts at row 5.
  const bool weiter = SuchenButton->text() != QLatin1String("&suchen");
  const int anzahl = Tabelle->anzahl();
  int zeile = weiter ? Tabelle->position() + 1 : 0;
  // The clamp keeps a position below -1 from giving a negative start row.
  for (zeile = std::max(zeile, 0); zeile < anzahl; ++zeile)
    if (Tabelle->feldtext(zeile, feld).toLower().contains(gesucht))
      break;

  if (zeile < anzahl) {
    gefunden = true;
    Tabelle->positionieren(zeile);
    myb = zeile;
    SuchenButton->setText(QStringLiteral("&weitersuchen"));
    AbbruchButton->setText(QStringLiteral("&Ok"));
    // With wenngefundenschliessen the dialog closes on the first hit instead of offering to search
    // on.
    if (wenngefundenschliessen)
      accept();
    return;
  }
  Meldungen::hinweis(QStringLiteral("Keine übereinstimmung gefunden!"), this);
  // The list goes back to the last hit (it has not moved since).
  if (myb >= 0 && myb < anzahl)
    Tabelle->positionieren(myb);
  accept();
}

void TFuehrungssuche::AbbruchButtonClick() {
  // abbruch is set before reject so the caller can tell a cancel from a closing search. The button
  // reads "&Ok" after a hit, but it still sets abbruch.
  abbruch = true;
  reject();
}
