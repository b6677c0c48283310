#pragma once
// The parameter editors the main program plugs into its document templates: one factory per
// template row that has an editor.
#include "agrotope/windows/document_templates.h"
#include "platform/gui/hosted_document.h"

// The factory that opens files of `kind` in their editor; empty while that kind has none
// (its files then open in the text view).
platform::gui::Document_factory parameter_editor(Document_kind kind);
