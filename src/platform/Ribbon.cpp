/*
 * Builds a ribbon bar: a fixed-height tab widget whose pages hold titled groups of tool buttons,
 * with quick-access buttons and other widgets in the tab bar's right corner. Icons are wrapped so
 * that their disabled mode is drawn faded, and standard icons are cached per style pixmap and
 * theme name. Each page shares out its width on resizes and on layout requests: all groups are
 * made large, then groups are made compact from the last one back until the row fits. A compact
 * group moves its large buttons into a grid of three rows with small icons and puts them back at
 * their places when made large again.
 */
#include "Ribbon.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Hands out the icon as it is, except in the disabled mode: then the style's grey form, faded.
class TBlassgesperrt : public QIconEngine {
public:
  explicit TBlassgesperrt(const QIcon &symbol) : m_symbol(symbol) {}
  // The disabled mode takes the style's grey pixmap and draws it at 30 % opacity onto a
  // transparent pixmap of the same size and pixel ratio, so high-resolution icons stay sharp.
  QPixmap pixmap(const QSize &groesse, QIcon::Mode modus, QIcon::State zustand) override {
    if (modus != QIcon::Disabled)
      return m_symbol.pixmap(groesse, modus, zustand);
    const QPixmap grau = m_symbol.pixmap(groesse, QIcon::Disabled, zustand);
    QPixmap blass(grau.size());
    blass.setDevicePixelRatio(grau.devicePixelRatio());
    blass.fill(Qt::transparent);
    QPainter p(&blass);
    p.setOpacity(0.3);
    p.drawPixmap(0, 0, grau);
    return blass;
  }
  void paint(QPainter *maler, const QRect &rechteck, QIcon::Mode modus, QIcon::State zustand) override {
    maler->drawPixmap(rechteck, pixmap(rechteck.size(), modus, zustand));
  }
  QSize actualSize(const QSize &groesse, QIcon::Mode modus, QIcon::State zustand) override {
    return m_symbol.actualSize(groesse, modus, zustand);
  }
  QList<QSize> availableSizes(QIcon::Mode modus, QIcon::State zustand) override { return m_symbol.availableSizes(modus, zustand); }
  bool isNull() override { return m_symbol.isNull(); }
  QIconEngine *clone() const override { return new TBlassgesperrt(m_symbol); }

private:
  QIcon m_symbol;
};
}  // namespace

QIcon blassGesperrt(const QIcon &symbol) {
  // An icon faded already is handed back as it is: faded twice it would all but vanish.
  static QSet<qint64> blasse;
  // Copies of a QIcon share its cache key, so a copy of a faded icon is recognised as well; a null
  // icon is handed back unchanged.
  if (symbol.isNull() || blasse.contains(symbol.cacheKey()))
    return symbol;
  const QIcon blass(new TBlassgesperrt(symbol));
  blasse.insert(blass.cacheKey());
  return blass;
}

QIcon ribbonSymbol(QStyle::StandardPixmap standard, const QString &themenname) {
  // Each icon is loaded once: a list window shows several dozen of them.
  static QHash<QPair<int, QString>, QIcon> geladen;
  // The theme name is part of the key: one standard pixmap under two theme names gives two cache
  // entries.
  const QPair<int, QString> schluessel(int(standard), themenname);
  const auto vorhanden = geladen.constFind(schluessel);
  if (vorhanden != geladen.cend())
    return *vorhanden;
  // The style's standard icon is the theme icon's fallback, and the icon itself when no theme name
  // is given.
  const QIcon eigenes = QApplication::style()->standardIcon(standard);
  const QIcon symbol = blassGesperrt(themenname.isEmpty() ? eigenes : QIcon::fromTheme(themenname, eigenes));
  geladen.insert(schluessel, symbol);
  return symbol;
}

TRibbonGruppe::TRibbonGruppe(const QString &titel, QWidget *eltern) : QFrame(eltern) {
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Plain);
  auto *aussen = new QVBoxLayout(this);
  aussen->setContentsMargins(4, 3, 4, 1);
  aussen->setSpacing(1);
  m_zeile = new QHBoxLayout;
  m_zeile->setSpacing(2);
  aussen->addLayout(m_zeile, 1);
  m_titel = new QLabel(titel, this);
  m_titel->setAlignment(Qt::AlignCenter);
  QPalette p = m_titel->palette();
  // The title is drawn in the disabled text colour and at 90 % of the font size.
  p.setColor(QPalette::WindowText, p.color(QPalette::Disabled, QPalette::WindowText));
  m_titel->setPalette(p);
  QFont f = m_titel->font();
  f.setPointSizeF(f.pointSizeF() * 0.9);
  m_titel->setFont(f);
  aussen->addWidget(m_titel);
}

QString TRibbonGruppe::titel() const { return m_titel->text(); }

// Small icons are centred on a 32-pixel canvas so that every caption of a group stands on one line.
static QIcon grossesSymbol(const QIcon &symbol) {
  const QSize soll(32, 32);
  // An icon smaller than 32×32 is drawn centred: a 16×16 one lands at (8, 8) on the canvas.
  const QSize ist = symbol.actualSize(soll);
  if (symbol.isNull() || ist == soll)
    return blassGesperrt(symbol);
  QPixmap leinwand(soll);
  leinwand.fill(Qt::transparent);
  QPainter p(&leinwand);
  const QPixmap klein = symbol.pixmap(ist);
  p.drawPixmap((soll.width() - ist.width()) / 2, (soll.height() - ist.height()) / 2, klein);
  p.end();
  return blassGesperrt(QIcon(leinwand));
}

QToolButton *TRibbonGruppe::knopf(const QString &text, const QIcon &symbol, const QString &hinweis, const QString &name) {
  auto *k = new QToolButton(this);
  k->setText(text);
  k->setIcon(grossesSymbol(symbol));
  k->setIconSize(QSize(32, 32));
  k->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  k->setAutoRaise(true);
  k->setMinimumWidth(56);
  k->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  k->setToolTip(hinweis);
  k->setObjectName(name);
  // A new large button cannot join the grid of a compact group, so the group is made large first;
  // the next sharing out may make it compact again.
  if (m_kompakt)
    setKompakt(false);
  m_zeile->addWidget(k);
  m_grosse << k;
  return k;
}

QToolButton *TRibbonGruppe::knopf(const QString &text, QStyle::StandardPixmap symbol, const QString &hinweis, const QString &name) {
  return knopf(text, ribbonSymbol(symbol), hinweis, name);
}

QVBoxLayout *TRibbonGruppe::spalte() {
  auto *s = new QVBoxLayout;
  s->setSpacing(2);
  s->setAlignment(Qt::AlignTop);
  m_zeile->addLayout(s);
  return s;
}

void TRibbonGruppe::widgetHinzufuegen(QWidget *widget) {
  widget->setParent(this);
  m_zeile->addWidget(widget);
}

void TRibbonGruppe::setKompakt(bool kompakt) {
  // A group without large buttons has nothing to move and stays as it is.
  if (kompakt == m_kompakt || m_grosse.isEmpty())
    return;
  m_kompakt = kompakt;
  if (kompakt) {
    // All positions are taken before any button is removed, since each removal shifts the items
    // after it; the grid takes the place of the first button.
    m_stellen.clear();
    for (QToolButton *k : std::as_const(m_grosse))
      m_stellen << m_zeile->indexOf(k);
    for (QToolButton *k : std::as_const(m_grosse))
      m_zeile->removeWidget(k);
    m_raster = new QGridLayout;
    m_raster->setSpacing(1);
    m_raster->setAlignment(Qt::AlignTop);
    m_zeile->insertLayout(m_stellen.first(), m_raster);
    for (int i = 0; i < m_grosse.size(); ++i) {
      QToolButton *k = m_grosse[i];
      k->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      k->setIconSize(QSize(16, 16));
      k->setMinimumWidth(0);
      k->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      // Buttons fill the grid column by column, three to a column: the button at index 4 goes to
      // row 1, column 1.
      m_raster->addWidget(k, i % 3, i / 3);
    }
    return;
  }
  for (QToolButton *k : std::as_const(m_grosse)) {
    m_raster->removeWidget(k);
    k->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    k->setIconSize(QSize(32, 32));
    k->setMinimumWidth(56);
    k->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  }
  m_zeile->removeItem(m_raster);
  delete m_raster;
  m_raster = nullptr;
  // The buttons go back in the order they were taken out, so each saved position counts the
  // buttons already put back before it.
  for (int i = 0; i < m_grosse.size(); ++i)
    m_zeile->insertWidget(m_stellen[i], m_grosse[i]);
}

TRibbonhinweis::TRibbonhinweis(const QString &text, QWidget *eltern) : QLabel(text, eltern) {
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// Binary search for the narrowest width whose wrapped height fits the present height, between at
// most eight average characters and the widest paragraph on one line plus margins, frame and 2
// pixels.
QSize TRibbonhinweis::sizeHint() const {
  // Before the first layout the height is not known yet.
  if (height() <= 1)
    return QLabel::sizeHint();
  // The narrowest width whose lines fit the height: at most each paragraph on one line.
  int breit = 2 * margin() + 2 * frameWidth() + 2;
  for (const QString &absatz : text().split(QLatin1Char('\n')))
    breit = std::max(breit, fontMetrics().horizontalAdvance(absatz) + 2 * margin() + 2 * frameWidth() + 2);
  int schmal = std::min(breit, fontMetrics().averageCharWidth() * 8);
  // breit is always a width that fits (or the one-line width); each step halves the range until
  // both bounds meet.
  while (schmal < breit) {
    const int mitte = (schmal + breit) / 2;
    if (heightForWidth(mitte) <= height())
      breit = mitte;
    else
      schmal = mitte + 1;
  }
  return {breit, heightForWidth(breit)};
}

void TRibbonhinweis::resizeEvent(QResizeEvent *ereignis) {
  // sizeHint depends on the height alone, so only a change of height asks for a new hint.
  QLabel::resizeEvent(ereignis);
  // Another height asks for another width.
  if (ereignis->size().height() != ereignis->oldSize().height())
    updateGeometry();
}

TRibbonSeite::TRibbonSeite(const QString &titel, QWidget *eltern) : QWidget(eltern), m_titel(titel) {
  m_layout = new QHBoxLayout(this);
  m_layout->setContentsMargins(3, 3, 3, 3);
  m_layout->setSpacing(4);
  m_layout->addStretch(1);
}

void TRibbonSeite::resizeEvent(QResizeEvent *ereignis) {
  QWidget::resizeEvent(ereignis);
  platzVerteilen();
}

void TRibbonSeite::platzVerteilen() {
  // m_verteilen keeps the method from running again while it runs, for instance through event() on
  // a layout request raised by its own changes.
  if (m_verteilen)
    return;
  m_verteilen = true;
  const auto bedarf = [this] {
    // Nested layouts and the page's items keep their old hints until told.
    for (QLayout *l : findChildren<QLayout *>())
      l->invalidate();
    for (TRibbonGruppe *g : std::as_const(m_gruppen))
      g->updateGeometry();
    m_layout->invalidate();
    return m_layout->sizeHint().width();
  };
  // All groups are made large first, so a wider page can undo earlier compacting.
  for (TRibbonGruppe *g : std::as_const(m_gruppen))
    g->setKompakt(false);
  // Groups are made compact from the right, only while the need exceeds the width, skipping hidden
  // groups and those that cannot be compact: three groups needing 900 pixels in 700 make the third
  // compact, then the second if still too wide.
  for (qsizetype i = m_gruppen.size() - 1; i >= 0 && bedarf() > width(); --i)
    if (m_gruppen[i]->isVisibleTo(this) && m_gruppen[i]->kannKompakt())
      m_gruppen[i]->setKompakt(true);
  // The pair of width and need is kept so event() can tell a layout request from this sharing out
  // (same pair) from one caused by a group that changed.
  m_verteiltFuer = QSize(width(), bedarf());
  m_verteilen = false;
}

bool TRibbonSeite::event(QEvent *ereignis) {
  const bool erledigt = QWidget::event(ereignis);
  // A group grew or shrank after the room was shared out (a text shown or changed while the
  // window is open): shared out anew, as at a change of width. The page's own changes of
  // compactness ask again for the same widths and end there.
  if (ereignis->type() == QEvent::LayoutRequest && !m_verteilen && isVisible() &&
      QSize(width(), m_layout->sizeHint().width()) != m_verteiltFuer)
    platzVerteilen();
  return erledigt;
}

// A group is found by its title: asking for a title again returns the same group.
TRibbonGruppe *TRibbonSeite::gruppe(const QString &titel) {
  for (TRibbonGruppe *g : m_gruppen)
    if (g->titel() == titel)
      return g;
  auto *g = new TRibbonGruppe(titel, this);
  // New groups go in before the trailing stretch, which keeps them packed to the left.
  m_layout->insertWidget(m_layout->count() - 1, g);
  m_gruppen << g;
  return g;
}

TRibbon::TRibbon(QWidget *eltern) : QWidget(eltern) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_reiter = new QTabWidget(this);
  m_reiter->setDocumentMode(true);
  m_reiter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  m_reiter->setFixedHeight(118);
  auto *ecke = new QWidget(m_reiter);
  m_ecke = new QHBoxLayout(ecke);
  // the quick-access buttons keep 16 pixels from the right edge
  m_ecke->setContentsMargins(0, 0, 16, 0);
  m_ecke->setSpacing(4);
  m_schnell = new QHBoxLayout;
  m_schnell->setSpacing(1);
  m_ecke->addLayout(m_schnell);
  m_reiter->setCornerWidget(ecke, Qt::TopRightCorner);
  layout->addWidget(m_reiter);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

TRibbonSeite *TRibbon::vorhandeneSeite(const QString &titel) const {
  for (TRibbonSeite *s : m_seiten)
    if (s->titel() == titel)
      return s;
  return nullptr;
}

// A page is found by its title; a new title adds a tab.
TRibbonSeite *TRibbon::seite(const QString &titel) {
  if (TRibbonSeite *s = vorhandeneSeite(titel))
    return s;
  auto *s = new TRibbonSeite(titel, m_reiter);
  m_reiter->addTab(s, titel);
  m_seiten << s;
  return s;
}

void TRibbon::seiteZeigen(const QString &titel) {
  if (TRibbonSeite *s = vorhandeneSeite(titel))
    m_reiter->setCurrentWidget(s);
}

QToolButton *TRibbon::schnellzugriff(const QString &hinweis, const QIcon &symbol, const QString &name) {
  // The button lives in the corner widget and goes into the quick-access row, which stays at the
  // right end of the corner.
  auto *k = new QToolButton(m_reiter->cornerWidget(Qt::TopRightCorner));
  k->setIcon(symbol);
  k->setIconSize(QSize(16, 16));
  k->setAutoRaise(true);
  k->setToolTip(hinweis);
  k->setAccessibleName(hinweis);
  k->setObjectName(name);
  m_schnell->addWidget(k);
  return k;
}

void TRibbon::rechtsHinzufuegen(QWidget *widget) {
  // Inserting before the last item, the quick-access row, puts added widgets to the left of the
  // quick-access buttons.
  widget->setParent(m_reiter->cornerWidget(Qt::TopRightCorner));
  m_ecke->insertWidget(m_ecke->count() - 1, widget);
}
