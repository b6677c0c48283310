#pragma once
// What every parameter editor's factory does: make the kind's document, give it its
// template row's icon, and keep it only when it could be opened.
#include <memory>
#include <string>

#include "agrotope/windows/document_templates.h"
#include "platform/gui/hosted_document.h"

template <class Document>
std::unique_ptr<platform::gui::Hosted_document> open_editor_document(Document_kind kind,
                                                                     const std::string& path)
{
  auto document = std::make_unique<Document>();
  document->child_icon = document_template_table()[static_cast<std::size_t>(kind)].child_icon;
  if (!document->open(path)) return nullptr;
  return document;
}
