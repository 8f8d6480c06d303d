// orders: keeps orders in a local table file and shows how many are shipped on a gauge.
//   orders FOLDER   adds three orders to FOLDER/ORDERS.DB (made when missing), reads the table back and
//                   prints the orders and the gauge's caption
#include <LumoGauge.h>

#include <vcl/DBTables.h>
#include <vcl/Forms.h>

#include <iostream>

namespace {

TField* AddField(TDataSet* table, TField* field, const char* name, int size) {
  field->SetFieldName(name);
  if (size) field->SetSize(size);
  field->SetDataSet(table);
  return field;
}

int Run(const String& folder) {
  TComponent owner(nullptr);
  auto* table = new TTable(&owner);
  table->SetTableName(folder + "/ORDERS.DB");
  TField* item = AddField(table, new TStringField(&owner), "ITEM", 20);
  TField* shipped = AddField(table, new TBooleanField(&owner), "SHIPPED", 0);
  if (!table->Exists()) table->CreateTable();
  table->Open();
  const struct {
    const char* Item;
    bool Shipped;
  } orders[] = {{"gauge", true}, {"marquee", false}, {"finder", true}};
  for (const auto& order : orders) {
    table->Append();
    item->SetAsString(order.Item);
    shipped->SetAsBoolean(order.Shipped);
    table->Post();
  }
  int count = 0, done = 0;
  for (table->First(); !table->Eof(); table->Next()) {
    std::cout << item->AsString() << (shipped->AsBoolean() ? " shipped" : " open") << "\n";
    ++count;
    done += shipped->AsBoolean() ? 1 : 0;
  }
  auto* gauge = new TLumoGauge(&owner);
  gauge->SetMaxValue(count);
  gauge->SetProgress(done);
  std::cout << done << " of " << count << " shipped: " << gauge->GetPercentDone() << "%\n";
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: orders FOLDER\n";
    return 2;
  }
  Application->Initialize();
  try {
    return Run(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "orders: " << e.what() << "\n";
    return 1;
  }
}
