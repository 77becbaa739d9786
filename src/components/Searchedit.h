#pragma once
#include <QLineEdit>
#include <QStringList>

class QListWidget;
class TVerbindung;

// Address name edit with an incremental search over table gruppen: while the
// user types, matching names and organisations are listed directly below the
// edit; picking one puts the address's name into the edit and ends the edit.
class TSearchEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TSearchEdit(TVerbindung &verbindung, QWidget *eltern = nullptr);

  // The address table object the box works with; the search runs only for
  // "gruppen" and "gruppen2" (any case).
  QString Table;
  // The column whose value leads an entry ("name").
  QString TableField = QStringLiteral("name");
  // Anywhere in the name from the third character on; otherwise from the start.
  bool Volltext = false;

  // Key of the entry selected in the list; 0 without list or selection.
  int getzaehler() const;
  QListWidget *liste() const { return FListBox; }
  const QStringList &zaehlerliste() const { return fzaehlerlist; }
  bool listeSichtbar() const;

  // Runs the search for the current text as typing does (also for tests).
  void suchen();

signals:
  // The window's own handling: leaving the box (also after a pick), entering it,
  // and keys that reach it (not Backspace, Delete, the arrows of the open list, the Enter
  // that picks or the Escape that closes the list). Each leaving is reported once: not again when the focus goes on after a pick
  // without a new entry, and not when the focus goes to another window or a popup (a dialog
  // the window opens while it handles the leaving).
  void verlassen();
  void betreten();
  void tasteGedrueckt(int taste, Qt::KeyboardModifiers modifikatoren);

protected:
  bool event(QEvent *ereignis) override;
  void keyPressEvent(QKeyEvent *ereignis) override;
  void focusOutEvent(QFocusEvent *ereignis) override;
  void focusInEvent(QFocusEvent *ereignis) override;
  void mousePressEvent(QMouseEvent *ereignis) override;

private:
  void textGeaendert();
  void listeAnlegen();
  void listeVerstecken();
  void markieren(int zeile);
  void auswaehlen(int zeile);
  bool mausUeberListe() const;

  TVerbindung &m_verbindung;
  bool fKeys = false;
  QListWidget *FListBox = nullptr;
  int FListBoxSelection = -1;
  QStringList fzaehlerlist;
  bool flistboxclicked = false;
  bool fVerlassengemeldet = false;  // a pick reported the leaving; no entry since
  bool fFensterverlassen = false;   // the focus went to another window, not to another field
};
