/*
 * Lists the QMetaObject of each QObject class that the loaded libvelmor_ libraries export. It
 * takes their paths from the dynamic loader and reads each file's ELF dynamic symbol table for
 * defined data objects whose demangled name ends in ::staticMetaObject. It then resolves those
 * names in the already loaded library with dlsym.
 */
#include "Programmklassen.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

namespace {

// Callback for dl_iterate_phdr. Returning 0 keeps the iteration going over every loaded object.
int bibliothekNotieren(dl_phdr_info *info, size_t, void *daten) {
  const QString pfad = QString::fromLocal8Bit(info->dlpi_name);
  if (QFileInfo(pfad).fileName().startsWith(QLatin1String("libvelmor_")))
    static_cast<QStringList *>(daten)->append(pfad);
  return 0;
}

// The defined objects of the library's dynamic symbol table whose name ends as a class's
// staticMetaObject does, mangled.
QList<QByteArray> metaobjektnamen(const QString &pfad) {
  QList<QByteArray> namen;
  QFile f(pfad);
  if (!f.open(QIODevice::ReadOnly))
    return namen;
  const uchar *bild = f.map(0, f.size());
  if (!bild || f.size() < qint64(sizeof(Elf64_Ehdr)) || std::memcmp(bild, ELFMAG, SELFMAG) != 0 || bild[EI_CLASS] != ELFCLASS64)
    return namen;
  const auto *kopf = reinterpret_cast<const Elf64_Ehdr *>(bild);
  const auto *abschnitte = reinterpret_cast<const Elf64_Shdr *>(bild + kopf->e_shoff);
  for (int i = 0; i < kopf->e_shnum; ++i) {
    if (abschnitte[i].sh_type != SHT_DYNSYM)
      continue;
    const auto *symbole = reinterpret_cast<const Elf64_Sym *>(bild + abschnitte[i].sh_offset);
    // sh_link of the dynamic symbol section points to the string table that holds the symbol
    // names.
    const char *texte = reinterpret_cast<const char *>(bild + abschnitte[abschnitte[i].sh_link].sh_offset);
    for (size_t s = 0; s < abschnitte[i].sh_size / sizeof(Elf64_Sym); ++s) {
      const Elf64_Sym &sym = symbole[s];
      // Undefined symbols live in other libraries, and staticMetaObject is a data object, so those
      // and other symbol types are skipped.
      if (sym.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(sym.st_info) != STT_OBJECT)
        continue;
      const char *name = texte + sym.st_name;
      int status = 0;
      char *lesbar = abi::__cxa_demangle(name, nullptr, nullptr, &status);
      if (status == 0 && lesbar && QByteArray(lesbar).endsWith("::staticMetaObject"))
        namen << QByteArray(name);
      std::free(lesbar);
    }
  }
  return namen;
}

}  // namespace

QList<const QMetaObject *> Programmklassen() {
  QStringList bibliotheken;
  dl_iterate_phdr(bibliothekNotieren, &bibliotheken);
  QList<const QMetaObject *> klassen;
  for (const QString &pfad : bibliotheken) {
    // RTLD_NOLOAD only hands back a library that is already loaded and loads nothing; dlclose then
    // drops just that reference.
    void *bib = dlopen(QFile::encodeName(pfad).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!bib)
      continue;
    for (const QByteArray &name : metaobjektnamen(pfad))
      if (auto *m = static_cast<const QMetaObject *>(dlsym(bib, name.constData())); m && !klassen.contains(m))
        klassen << m;
    dlclose(bib);
  }
  return klassen;
}
