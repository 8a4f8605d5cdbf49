// Generated note databases for the program benchmark: a number of notes in
// one of three tree shapes, each note about 2 KB of text of which about 2 %
// of the characters are outside ASCII.
#pragma once

#include <wx/string.h>

namespace NoteDatabases
{
enum class Shape
{
    Flat,   ///< every note at the top level
    Bushy,  ///< about ten children under every note
    Chains, ///< chains of 50 notes, each the only child of the one before
};

const char* ShapeName(Shape shape);

/// Writes `count` notes of `shape` into a new database file at `path`
/// (encrypted with `password` unless it is empty); an existing file is kept.
void Make(const wxString& path, int count, Shape shape, const wxString& password = wxString());

/// A database of a few notes for the editor: note 1 holds 1 KB, note 2 five
/// MB in lines of about 80 characters, note 3 five MB on one line.
void MakeLongNotes(const wxString& path);
} // namespace NoteDatabases
