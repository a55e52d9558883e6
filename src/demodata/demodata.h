#pragma once

class Connection;

// A small, realistic sample for trying the application out: a company, a dozen clients
// (people and companies, with CPF/CNPJ and phones), technicians of every sector,
// products, service requests in every status and action-plan tasks with open and closed
// activities. Dates are relative to today, so the sample always looks current.
namespace DemoData {

// Whether the eight tables hold no row. Throws DatabaseError.
bool isEmpty(Connection &connection);

// Loads the sample into an empty, migrated database, in one transaction: after a failure
// the database is as empty as before. Throws DatabaseError.
void load(Connection &connection);

} // namespace DemoData
