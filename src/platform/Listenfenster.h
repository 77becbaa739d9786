#pragma once
#include "Ribbon.h"

#include <QDateTime>
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolButton;
class QComboBox;
class QDateEdit;
class QVBoxLayout;

// The frame every list window shares: ribbon with the page "Start", the
// "schließen" button, the quick-access buttons, a central area and a status
// bar with clock, record number and the stamp line of the current row.
// A window adds its own pages, groups and panels.
class TListenfenster : public QDialog {
  Q_OBJECT
public:
  explicit TListenfenster(QWidget *eltern = nullptr, const QString &name = {}, const QString &titel = {});
  ~TListenfenster() override;

  TRibbon *ribbon() const { return m_ribbon; }
  TRibbonSeite *startseite() const { return m_start; }
  // The area between ribbon and status bar; its layout is the window's own.
  QWidget *zentralbereich() const { return m_zentral; }
  QVBoxLayout *zentrallayout() const { return m_zentralLayout; }
  QStatusBar *statusleiste() const { return m_status; }

  // Page "Drucken" (group "Bildschirmliste": "&Drucken", "&Seitenansicht"), created on the first call.
  TRibbonSeite *druckenseite();
  // Page "Ansicht": group "Ansicht" ("speichern", "zurücksetzen", "laden") when mitAnsichten,
  // group "Liste" ("anpassen", "aktualisieren"). Created on the first call.
  TRibbonSeite *ansichtseite(bool mitAnsichten = true);
  // Group "Zeitraum" on the start page: the period box ("Zeitraumbox") and the
  // date fields "von:" ("Vonedit") and "bis:" ("Bisedit").
  struct TZeitraumfelder {
    QComboBox *box;
    QDateEdit *von;
    QDateEdit *bis;
  };
  TZeitraumfelder zeitraumgruppe();
  // A list whose dates only choose what it shows: Escape, "schließen" and the window's close
  // store nothing of them, and go at once, whatever a date field holds while typed.
  void schliessenVerwirft();

  QToolButton *Druckenknopf = nullptr;
  QToolButton *Seitenansichtknopf = nullptr;
  QToolButton *Ansichtspeichernknopf = nullptr;
  QToolButton *Ansichtzuruecksetzenknopf = nullptr;
  QToolButton *Ansichtladenknopf = nullptr;
  QToolButton *Anpassenknopf = nullptr;
  QToolButton *Aktualisierenknopf = nullptr;
  QPushButton *Schliessenknopf = nullptr;
  QToolButton *Infoknopf = nullptr;
  QToolButton *Handbuchknopf = nullptr;

  // Panels: 0 date and time, 1 record number/count, then the window's own, the stamp line last.
  QLabel *uhrpanel() const { return m_uhr; }
  QLabel *datensatzpanel() const { return m_datensatz; }
  QLabel *stempelpanel() const { return m_stempel; }
  // A further panel, placed before the stamp line.
  QLabel *panelHinzufuegen(const QString &text = {}, int mindestbreite = 0, const QString &name = {});

  // Current record number (from 1) and count for panel 1; "0/0" when not set.
  std::function<QPair<int, int>()> datensatzposition;
  // Set when the user reset the saved view: the window then does not save it again on closing.
  bool Ansichtgeloescht = false;
  // The module word handed to the user manual ("bildung", "adressen", ...).
  QString Modulwort;

  void stempelSetzen(const QString &angelegtVon, const QDateTime &angelegtAm, const QDateTime &geaendertAm);
  // "Angelegt von: … am … um … letzte Änderung am … um …", then " von " and the last editor where
  // one is stored. A row never changed since it came in (imported addresses, guides) has neither
  // change stamp: its line then says nothing of a change.
  static QString stempeltext(const QString &angelegtVon, const QDateTime &angelegtAm, const QDateTime &geaendertAm,
                             const QString &geaendertVon = QString(), const QString &zeitformat = QStringLiteral("hh:mm:ss"));

  // What the quick-access buttons do; set once at start-up (about box, user manual).
  // Without them the buttons stay disabled.
  static void infoAnzeigenSetzen(std::function<void(QWidget *)> aktion);
  static void handbuchOeffnenSetzen(std::function<void(QWidget *, const QString &)> aktion);

public slots:
  // Refreshes clock and record number (the one-second timer calls it).
  void statusAktualisieren();
  // Escape and every other way out run the window's close rules (its closeEvent), as
  // "schließen" does; a window whose close rules refuse stays open.
  void reject() override;

protected:
  void showEvent(QShowEvent *ereignis) override;
  void changeEvent(QEvent *ereignis) override;
  bool event(QEvent *ereignis) override;

private:
  TRibbon *m_ribbon;
  TRibbonSeite *m_start;
  QWidget *m_zentral;
  QVBoxLayout *m_zentralLayout;
  QStatusBar *m_status;
  QLabel *m_uhr;
  QLabel *m_datensatz;
  QLabel *m_stempel;
  QTimer *m_takt;
  bool m_gezeigt = false;
  bool m_imSchliessen = false;  // a close event is being handled
  int m_panels = 2;
};
