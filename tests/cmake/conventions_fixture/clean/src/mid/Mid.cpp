// A comment may say that the record keeps "DB_ID" and that getResource(id) looks up.
/* or kernel::getDbId(entry) in a block */
bool hasResource(Element* element);
auto resource = krv::CaseEntries::resourceOfId(resources, id);
// A holder, not a hand, calls Delete() on a VTK object; a Qt model's
// DeleteRows() or emitDelete() is no such call.
auto taken = vtkSmartPointer<vtkIdList>::Take(slot);
model->DeleteRows();
emitDelete();
