#pragma once
#include <QString>

// The text of db/schema.sql as this program was built with it.
QString Datenbankschema();
