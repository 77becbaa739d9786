/*
 * Runs the dialog for moving a booking. A group "zum" holds the date field, the editable time box
 * and the check box, with OK and cancel buttons below. OK turns the box text and the chosen day
 * into one start time, stores it for neuerBeginn and sets abbruch to false before closing. Cancel
 * sets abbruch to true and rejects. The caller fills zeitbox before showing the dialog and reads
 * the results only after it closes.
 */
#include "Umbuchung.h"

#include "core/DatumundZeittools.h"
#include "platform/Uhr.h"
#include "platform/Datumseingabe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TUmbuchung::TUmbuchung(QWidget *owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Umbuchung"));
  setWindowTitle(QStringLiteral("Umbuchung"));

  auto *gruppe = new QGroupBox(QStringLiteral("zum"), this);
  Dateedit1 = new TDatumseingabe(gruppe);
  Dateedit1->setObjectName(QStringLiteral("Dateedit1"));
  Dateedit1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  Dateedit1->setCalendarPopup(true);
  // Dates before 1 January 1900 cannot be chosen or typed.
  Dateedit1->setMinimumDate(QDate(1900, 1, 1));
  Dateedit1->setDate(Uhr::heute());
  zeitbox = new QComboBox(gruppe);
  zeitbox->setObjectName(QStringLiteral("zeitbox"));
  zeitbox->setEditable(true);
  // A typed time is read on OK but never added to the list, so the list stays as the caller filled
  // it.
  zeitbox->setInsertPolicy(QComboBox::NoInsert);
  zeitbox->setMinimumContentsLength(6);
  oeffnen = new QCheckBox(QStringLiteral("öffnen ?"), gruppe);
  oeffnen->setObjectName(QStringLiteral("oeffnen"));
  auto *form = new QFormLayout(gruppe);
  form->addRow(QStringLiteral("Datum:"), Dateedit1);
  form->addRow(QStringLiteral("Zeit:"), zeitbox);
  form->addRow(QString(), oeffnen);

  OKButton = new QPushButton(QStringLiteral("&OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  AbbruchButton = new QPushButton(QStringLiteral("&Abbruch"), this);
  AbbruchButton->setObjectName(QStringLiteral("AbbruchButton"));
  auto *knoepfe = new QHBoxLayout;
  knoepfe->addStretch();
  knoepfe->addWidget(OKButton);
  knoepfe->addWidget(AbbruchButton);

  auto *haupt = new QVBoxLayout(this);
  haupt->addWidget(gruppe);
  haupt->addLayout(knoepfe);

  // Giving up asks nothing about a date half typed.
  Verwerfendmarkieren(this);
  Verwerfendmarkieren(AbbruchButton);

  connect(OKButton, &QPushButton::clicked, this, &TUmbuchung::OKButtonClick);
  connect(AbbruchButton, &QPushButton::clicked, this, &TUmbuchung::AbbruchButtonClick);
}

std::optional<QDateTime> TUmbuchung::neuerBeginn() const { return m_beginn; }

void TUmbuchung::OKButtonClick() {
  // A time that is no time of day is named and the window stays open. A box still showing the
  // booking's start stands for it, seconds and all, on the day chosen.
  const std::optional<QDateTime> beginn = Uhrzeituebernehmen(zeitbox, Dateedit1->date());
  // Neither m_beginn nor abbruch changes here, so a later cancel still reads as cancelled and
  // neuerBeginn stays as before.
  if (!beginn)
    return;
  // A value that is present but invalid, which the header ties to an empty box, becomes midnight
  // of the chosen day.
  m_beginn = beginn->isValid() ? *beginn : Wandzeit(Dateedit1->date(), QTime(0, 0));
  // Set before accept, so a caller reading abbruch as soon as exec returns sees false.
  abbruch = false;
  accept();
}

void TUmbuchung::AbbruchButtonClick() {
  abbruch = true;
  reject();
}
