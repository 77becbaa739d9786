#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

// A desktop of the test's own for the outside programs (xdg-utils as installed): its folders in a
// temporary folder, its bin folder first on the PATH, a screen (DISPLAY) or none, no desktop
// session, no program, mail program or web browser of the machine. The environment is restored
// when it goes.
class TTestdesktop {
public:
  explicit TTestdesktop(bool bildschirm = true) {
    for (const char *o : {"bin", "daten/applications", "konfig", "leer"})
      QDir(m_ordner.path()).mkpath(QString::fromLatin1(o));
    // The machine's MIME database stays in reach (Qt finds it through XDG_DATA_DIRS), its programs do not.
    const QString mime = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime"), QStandardPaths::LocateDirectory);
    QFile::link(mime.isEmpty() ? QStringLiteral("/usr/share/mime") : mime, pfad(QStringLiteral("leer/mime")));
    for (const QByteArray &n : {QByteArray("DISPLAY"), QByteArray("WAYLAND_DISPLAY"), QByteArray("XDG_DATA_HOME"),
                                QByteArray("XDG_DATA_DIRS"), QByteArray("XDG_CONFIG_HOME"), QByteArray("XDG_CONFIG_DIRS"),
                                QByteArray("XDG_CURRENT_DESKTOP"), QByteArray("XDG_MENU_PREFIX"), QByteArray("DESKTOP_SESSION"),
                                QByteArray("KDE_FULL_SESSION"), QByteArray("GNOME_DESKTOP_SESSION_ID"), QByteArray("MAILER"),
                                QByteArray("BROWSER"), QByteArray("PATH")}) {
      m_vorher.insert(n, qEnvironmentVariableIsSet(n.constData()) ? std::optional<QByteArray>(qgetenv(n.constData())) : std::nullopt);
      qunsetenv(n.constData());
    }
    if (bildschirm)
      qputenv("DISPLAY", ":99");
    qputenv("BROWSER", "false");
    qputenv("XDG_DATA_HOME", pfad("daten").toUtf8());
    qputenv("XDG_DATA_DIRS", pfad("leer").toUtf8());
    qputenv("XDG_CONFIG_HOME", pfad("konfig").toUtf8());
    qputenv("XDG_CONFIG_DIRS", pfad("leer").toUtf8());
    qputenv("PATH", pfad("bin").toUtf8() + ":" + m_vorher.value("PATH").value_or("/usr/bin:/bin"));
  }
  ~TTestdesktop() {
    for (auto it = m_vorher.cbegin(); it != m_vorher.cend(); ++it)
      it.value() ? qputenv(it.key().constData(), *it.value()) : qunsetenv(it.key().constData());
  }
  TTestdesktop(const TTestdesktop &) = delete;
  TTestdesktop &operator=(const TTestdesktop &) = delete;

  QString pfad(const QString &name) const { return m_ordner.filePath(name); }

  // A shell script named name in the folder (relative to the desktop's folder, "bin" unless said).
  QString programm(const QString &name, const QByteArray &skript, const QString &ordner = QStringLiteral("bin")) {
    QDir(m_ordner.path()).mkpath(ordner);
    QFile f(pfad(ordner + QLatin1Char('/') + name));
    if (f.open(QIODevice::WriteOnly))
      f.write("#!/bin/sh\n" + skript + "\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return f.fileName();
  }

  // A desktop entry that runs exec for files of the MIME type (xdg-mime finds it by its type).
  void eintrag(const QString &id, const QString &mimetyp, const QString &exec) {
    QFile f(pfad(QStringLiteral("daten/applications/") + id));
    if (f.open(QIODevice::WriteOnly))
      f.write(("[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + exec + " %U\nMimeType=" + mimetyp + ";\n").toUtf8());
  }

private:
  QTemporaryDir m_ordner;
  QHash<QByteArray, std::optional<QByteArray>> m_vorher;
};
