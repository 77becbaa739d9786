/*
 * Builds the dialog for the user's display colours: two swatches, each with a button, for the
 * address list's alternate row colour and the editor background, plus a checkbox for grey shading
 * when lists are printed. Each swatch button runs waehlen, which asks the replaceable colour
 * chooser and writes the chosen colour straight into Konfig, so the colour stays set even when the
 * dialog is then cancelled. OK copies the checkbox into Konfig and calls
 * Farbeinstellungenspeichern before accepting. Colours are held as ints converted through Farben;
 * a negative value stands for the palette's button face.
 */
#include "Farbgebung.h"

#include "Konfiguration.h"
#include "platform/Farben.h"
#include "platform/Knopfzeile.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A function-local static, so the chooser set by Farbwahlsetzen is shared by every dialog for the
// whole run; while it is empty, waehlen falls back to QColorDialog.
TFarbgebung::TFarbwahl &farbwahl() {
  static TFarbgebung::TFarbwahl f;
  return f;
}
}

void TFarbgebung::Farbwahlsetzen(TFarbwahl wahl) { farbwahl() = std::move(wahl); }

QColor TFarbgebung::Anzeigefarbe(int farbe) {
  // The only system colour the settings use is the button face.
  if (farbe < 0)
    return QApplication::palette().color(QPalette::Button);
  return Farben::ausWindows(farbe);
}

TFarbgebung::TFarbgebung(QWidget *eltern) : QDialog(eltern) {
  setWindowTitle(QStringLiteral("Benutzerdefinierte Einstellungen"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto feld = [this] {
    auto *f = new QFrame(this);
    f->setFrameShape(QFrame::Box);
    f->setFixedSize(60, 22);
    f->setAutoFillBackground(true);
    return f;
  };
  Listenfarbe = feld();
  Maskenfarbe = feld();
  Listenfarbebutton = new QPushButton(QStringLiteral("Farbe wählen"), this);
  Maskenfarbebutton = new QPushButton(QStringLiteral("Farbe wählen"), this);
  Listendruckgraucheckbox = new QCheckBox(QStringLiteral("Listendruck: Jede zweite Zeile in grau hinterlegen:"), this);
  // RightToLeft puts the tick box after its label text, in the same order as the
  // label-then-control rows above it.
  Listendruckgraucheckbox->setLayoutDirection(Qt::RightToLeft);
  OKbutton = new QPushButton(QStringLiteral("&OK"), this);
  Abbrechenbutton = new QPushButton(QStringLiteral("&Abbrechen"), this);

  auto *raster = new QGridLayout;
  raster->addWidget(new QLabel(QStringLiteral("Listenhintergrundfarbe für jeden 2. Datensatz:"), this), 0, 0);
  raster->addWidget(Listenfarbe, 0, 1);
  raster->addWidget(Listenfarbebutton, 0, 2);
  raster->addWidget(new QLabel(QStringLiteral("Maskenhintergrundfarbe:"), this), 1, 0);
  raster->addWidget(Maskenfarbe, 1, 1);
  raster->addWidget(Maskenfarbebutton, 1, 2);
  // Spans columns 0 and 1, so the checkbox sits under the labels and swatches and leaves the
  // button column free.
  raster->addWidget(Listendruckgraucheckbox, 2, 0, 1, 2, Qt::AlignLeft);
  auto *knoepfe = Knopfzeile({OKbutton, Abbrechenbutton});
  auto *haupt = new QVBoxLayout(this);
  haupt->addLayout(raster);
  haupt->addSpacing(8);
  haupt->addLayout(knoepfe);
  // SetFixedSize keeps the dialog at its layout's size hint, so the user cannot resize it.
  haupt->setSizeConstraint(QLayout::SetFixedSize);

  feldFaerben(Listenfarbe, Konfig.Gruppenlistenhintergrundfarbe2);
  feldFaerben(Maskenfarbe, Konfig.Gruppenmaskenhintergrundfarbe);
  Listendruckgraucheckbox->setChecked(Konfig.Listendruckgrau);

  connect(Listenfarbebutton, &QPushButton::clicked, this, &TFarbgebung::ListenfarbebuttonClick);
  connect(Maskenfarbebutton, &QPushButton::clicked, this, &TFarbgebung::MaskenfarbebuttonClick);
  connect(OKbutton, &QPushButton::clicked, this, &TFarbgebung::OKbuttonClick);
  connect(Abbrechenbutton, &QPushButton::clicked, this, &QDialog::reject);
}

TFarbgebung::~TFarbgebung() = default;

void TFarbgebung::feldFaerben(QFrame *feld, int farbe) {
  QPalette p = feld->palette();
  p.setColor(QPalette::Window, Anzeigefarbe(farbe));
  feld->setPalette(p);
}

// An invalid colour from the chooser means it was cancelled: farbe and the swatch stay as they
// were. Otherwise the colour is converted back to the stored int form and the swatch is repainted
// from that int.
bool TFarbgebung::waehlen(int &farbe, QFrame *feld) {
  const QColor vorher = Anzeigefarbe(farbe);
  const QColor neu = farbwahl() ? farbwahl()(vorher, this) : QColorDialog::getColor(vorher, this);
  if (!neu.isValid())
    return false;
  farbe = Farben::zuWindows(neu);
  feldFaerben(feld, farbe);
  return true;
}

void TFarbgebung::ListenfarbebuttonClick() { waehlen(Konfig.Gruppenlistenhintergrundfarbe2, Listenfarbe); }

void TFarbgebung::MaskenfarbebuttonClick() { waehlen(Konfig.Gruppenmaskenhintergrundfarbe, Maskenfarbe); }

void TFarbgebung::OKbuttonClick() {
  Konfig.Listendruckgrau = Listendruckgraucheckbox->isChecked();
  Farbeinstellungenspeichern();
  accept();
}
