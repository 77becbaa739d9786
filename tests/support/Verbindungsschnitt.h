#pragma once
#include "platform/Verbindung.h"

#include <QSqlQuery>
#include <QVariant>

// Cuts a connection off before its n-th statement from now, as a network that goes away: the
// server ends the session (and with it a running transaction), the statement fails. Another
// connection sends the KILL; n = 0 never cuts, which counts the statements of a run.
class Verbindungsschnitt {
public:
  Verbindungsschnitt(TVerbindung &opfer, TVerbindung &andere, int n) : m_opfer(opfer), m_andere(andere), m_n(n) {
    TVerbindung::beobachterSetzen([this](TVerbindung &wer, const QString &) {
      if (&wer != &m_opfer || ++m_anzahl != m_n)
        return;
      // Asked on the session itself, past the observer.
      QSqlQuery q(m_opfer.datenbank());
      if (q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next())
        m_geschnitten = m_andere.aendern(QStringLiteral("KILL %1").arg(q.value(0).toLongLong())) >= 0;
    });
  }
  ~Verbindungsschnitt() { TVerbindung::beobachterSetzen({}); }
  Verbindungsschnitt(const Verbindungsschnitt &) = delete;
  Verbindungsschnitt &operator=(const Verbindungsschnitt &) = delete;

  bool geschnitten() const { return m_geschnitten; }
  int anweisungen() const { return m_anzahl; }

private:
  TVerbindung &m_opfer;
  TVerbindung &m_andere;
  int m_n;
  int m_anzahl = 0;
  bool m_geschnitten = false;
};
