#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A small SMTP server on the loopback interface for the tests: it takes every mail
// (envelope and data) and keeps it, so a test reads back recipients, headers and parts.
// It runs on a thread of its own, because the program sends blocking.
class TSmtptestserver {
public:
  struct Mail {
    QString absender;
    QStringList empfaenger;  // RCPT TO, in order
    QByteArray daten;        // the message as sent
    QString anmeldung;       // user of AUTH PLAIN/LOGIN, empty without
  };

  TSmtptestserver();
  ~TSmtptestserver();

  bool laeuft() const { return m_socket >= 0; }
  int port() const { return m_port; }
  QList<Mail> mails() const;
  void leeren();
  // Recipients the server refuses with 550.
  void abweisen(const QStringList &adressen);
  // A server that takes the connection and never answers (it accepts nothing: the system completes
  // the connection, and no greeting ever comes).
  void stumm(bool an) { m_stumm = an; }
  // A server that checks a mail before it answers its end: the answer comes after ms (a 250
  // takes the mail, a 4xx or 5xx refuses it; an empty one never comes). beiDatenende runs on the
  // server's thread once the whole mail is in, before the wait.
  void datenendeBeantworten(int ms, const QByteArray &antwort = "250 angenommen");
  void beiDatenende(std::function<void()> f);

private:
  void arbeiten();
  void sitzung(int verbindung);
  int m_socket = -1;
  int m_port = 0;
  std::atomic<bool> m_ende{false};
  std::atomic<bool> m_stumm{false};
  std::thread m_faden;
  mutable std::mutex m_sperre;
  QList<Mail> m_mails;
  QStringList m_abgewiesen;
  int m_datenendeMs = 0;
  QByteArray m_datenendeAntwort = "250 angenommen";
  std::function<void()> m_beiDatenende;
};

// The parts of a MIME message, multiparts flattened.
struct TMimeteil {
  QMap<QString, QString> kopf;  // header names in lower case, values unfolded and decoded
  QString typ;                  // content type without parameters
  QString dateiname;            // of an attachment
  QByteArray inhalt;            // decoded body
  QString text() const { return QString::fromUtf8(inhalt); }
};
struct TMimenachricht {
  QMap<QString, QString> kopf;
  QList<TMimeteil> teile;
  const TMimeteil *teil(const QString &typ) const;
};
TMimenachricht mimeLesen(const QByteArray &daten);
// "=?UTF-8?B?...?=" words decoded.
QString kopfDekodieren(const QString &text);
