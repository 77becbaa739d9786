#pragma once
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

// An icon from the desktop theme, or Qt's own standard icon when the theme has none; disabled,
// it is faded (blassGesperrt).
QIcon ribbonSymbol(QStyle::StandardPixmap standard, const QString &themenname = {});
// The icon, faded while its control is disabled: the style only greys a disabled icon, which
// leaves a dark glyph looking as active as before.
QIcon blassGesperrt(const QIcon &symbol);

// One group of a ribbon page: tool buttons (icon above caption) and small
// controls in columns, with the group's caption below.
class TRibbonGruppe : public QFrame {
  Q_OBJECT
public:
  explicit TRibbonGruppe(const QString &titel, QWidget *eltern = nullptr);
  QString titel() const;

  // A large button; name becomes the object name (the component name of the window).
  QToolButton *knopf(const QString &text, const QIcon &symbol, const QString &hinweis = {}, const QString &name = {});
  QToolButton *knopf(const QString &text, QStyle::StandardPixmap symbol, const QString &hinweis = {}, const QString &name = {});
  // A new column for small controls stacked from the top (check boxes, short lists).
  QVBoxLayout *spalte();
  // Any control as one more column.
  void widgetHinzufuegen(QWidget *widget);

  // Compact: the large buttons become small ones (icon beside the caption, three to a column),
  // so that a page short of room still shows every caption in full.
  void setKompakt(bool kompakt);
  bool kompakt() const { return m_kompakt; }
  // Only a group of two or more large buttons gains room that way.
  bool kannKompakt() const { return m_grosse.size() > 1; }

private:
  QHBoxLayout *m_zeile;
  QLabel *m_titel;
  QList<QToolButton *> m_grosse;  // the large buttons in the order they were added
  QList<int> m_stellen;           // their places in m_zeile while compact
  QGridLayout *m_raster = nullptr;
  bool m_kompakt = false;
};

// A note beside a group's buttons, broken into lines: as wide as its text needs to fit the height
// the group gives it, so that no line is lost below.
class TRibbonhinweis : public QLabel {
  Q_OBJECT
public:
  explicit TRibbonhinweis(const QString &text, QWidget *eltern = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void resizeEvent(QResizeEvent *ereignis) override;
};

// One page of the ribbon: its groups from left to right.
class TRibbonSeite : public QWidget {
  Q_OBJECT
public:
  explicit TRibbonSeite(const QString &titel, QWidget *eltern = nullptr);
  QString titel() const { return m_titel; }
  TRibbonGruppe *gruppe(const QString &titel);  // existing group of that caption, or a new one
  QList<TRibbonGruppe *> gruppen() const { return m_gruppen; }

protected:
  void resizeEvent(QResizeEvent *ereignis) override;
  bool event(QEvent *ereignis) override;

private:
  // Captions cut for want of room: groups turn compact from the right until all fit.
  void platzVerteilen();
  QString m_titel;
  QHBoxLayout *m_layout;
  QList<TRibbonGruppe *> m_gruppen;
  bool m_verteilen = false;
  // The page's width and the width its groups asked for when the room was last shared out.
  QSize m_verteiltFuer;
};

// Tabbed pages of grouped tool buttons with quick-access buttons at the top right.
class TRibbon : public QWidget {
  Q_OBJECT
public:
  explicit TRibbon(QWidget *eltern = nullptr);

  // The page of that caption; created (appended) when missing.
  TRibbonSeite *seite(const QString &titel);
  TRibbonSeite *vorhandeneSeite(const QString &titel) const;
  QList<TRibbonSeite *> seiten() const { return m_seiten; }
  void seiteZeigen(const QString &titel);
  QTabWidget *reiter() const { return m_reiter; }

  QToolButton *schnellzugriff(const QString &hinweis, const QIcon &symbol, const QString &name = {});
  // Extra widgets at the right end of the tab row (the "schließen" button).
  void rechtsHinzufuegen(QWidget *widget);

private:
  QTabWidget *m_reiter;
  QHBoxLayout *m_ecke;
  QHBoxLayout *m_schnell;
  QList<TRibbonSeite *> m_seiten;
};
