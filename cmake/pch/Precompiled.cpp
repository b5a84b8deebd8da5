// The targets that make the shared precompiled headers compile this file and their headers only.
