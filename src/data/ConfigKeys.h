/*
 * Declares the configuration keys as one constexpr table of ConfigKeyInfo entries and turns each
 * entry into a typed handle that holds only its index in that table. ConfigKeys::key scans the
 * table during compilation for a section and name and checks the declared type, so every named
 * handle below is fixed before the program runs. Config takes a handle, reaches its entry through
 * info() and picks the read or write overload by the handle's type parameter. ConfigKeys::all lets
 * code walk every entry in table order without any handle.
 */
#pragma once
// Every key of the configuration file, declared once: its section, name, type, the default
// its readers use, and whether it is stored encoded or is a secret. Readers and writers name
// a key by its typed handle (ConfigKeys::DefaultDecimal) and go through Config, so no reader
// repeats a default. The table order follows the file's sections.
//
// Defaults are written as the file would hold them: Booleans "1"/"0", numbers in C notation.
// A Date key's default is "today", given by the reader. Keys whose value the Settings page
// writes as typed text (reminder days, limits) carry the type their readers convert to.
#include <cstddef>
#include <span>
#include <string_view>

// This is both the type a key is stored as and the template argument that makes BoolKey, IntKey
// and the others distinct types, so a handle of one type cannot reach another type's read
// overload.
enum class ConfigType { Bool, Int, Float, Text, Date };

namespace ConfigFlag {
// The flags are bits of an unsigned, combined with | and tested with &; Plain is zero, so an entry
// that omits the flags has neither bit set.
inline constexpr unsigned Plain = 0;
// Config::read(TextKey) decodes only keys with this bit, and protectedValues lists the stored form
// of each such key that is set.
inline constexpr unsigned Encoded = 1; // written through EncodeText, read through DecodeText
// protectedValues adds the decoded form only when this bit and Encoded are both set; every Secret
// entry in the registry also carries Encoded.
inline constexpr unsigned Secret = 2;  // its decoded value is a credential: never logged or shown
} // namespace ConfigFlag

// One registry entry; each text field is a string_view onto a literal, so entries stay constexpr,
// and Config converts section, name and default to QString as UTF-8 on each use.
struct ConfigKeyInfo {
    std::string_view section;
    std::string_view name;
    ConfigType type;
    std::string_view defaultValue;
    // Entries that list only four fields get Plain through this default member initializer.
    unsigned flags = ConfigFlag::Plain;
};

// Position in this array is the handle's index, so inserting or removing an entry shifts the index
// of every later key; the handles below are found by name during compilation and follow such a
// shift. The entries carry no per-type checks beyond key(), so a default must parse as its type's
// reader expects.
inline constexpr ConfigKeyInfo ConfigRegistry[] = {
    // Settings: window, start and display
    {"Settings", "FullScreen", ConfigType::Bool, "0"},
    {"Settings", "Top", ConfigType::Int, "0"},
    {"Settings", "Left", ConfigType::Int, "0"},
    {"Settings", "Height", ConfigType::Int, "1024"},
    {"Settings", "Width", ConfigType::Int, "1280"},
    {"Settings", "Starts", ConfigType::Int, "1"},
    {"Settings", "ConfirmExit", ConfigType::Bool, "0"},
    {"Settings", "ConfirmNoSave", ConfigType::Bool, "1"},
    {"Settings", "Language", ConfigType::Text, "en"},
    {"Settings", "ToolbarStyle", ConfigType::Int, "1"},
    {"Settings", "ShowActiveVehicle", ConfigType::Bool, "0"},
    {"Settings", "FleetManagement", ConfigType::Bool, "0"},
    {"Settings", "CheckUpdate", ConfigType::Bool, "0"},
    {"Settings", "VersionControl", ConfigType::Bool, "0"},
    {"Settings", "ColouredGrid", ConfigType::Bool, "0"},
    {"Settings", "UseDefaultDateFormat", ConfigType::Bool, "1"},
    {"Settings", "DefaultDateFormat", ConfigType::Text, "DD/MM/YYYY"},
    {"Settings", "DefaultDateSeparatorFormat", ConfigType::Text, "/"},
    {"Settings", "DefaultLongTimeFormat", ConfigType::Text, "hh:mm:ss"},
    {"Settings", "DefaultTimeSeparatorFormat", ConfigType::Text, ":"},
    {"Settings", "DefaultDecimalValue", ConfigType::Text, "2"},
    {"Settings", "DefaultDecimal", ConfigType::Text, "0.00"},
    {"Settings", "CurrencyUnit", ConfigType::Text, "EUR"},
    {"Settings", "DefaultCurrency", ConfigType::Text, "EUR"},
    {"Settings", "DatabaseName", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Settings", "AttachmentFolderName", ConfigType::Text, ""},
    {"Settings", "HideSupportPage", ConfigType::Bool, "0"},
    {"Settings", "Survey", ConfigType::Bool, "1"},
    {"Settings", "SelectSurvey", ConfigType::Bool, "0"}, // its presence is what counts
    // Settings: reminders, backup and due windows
    {"Settings", "DefaultReminderDay", ConfigType::Int, "15"},
    {"Settings", "DefaultReminderOdometer", ConfigType::Int, "500"},
    {"Settings", "ReminderStatusLimit", ConfigType::Float, "100"},
    {"Settings", "LimitGreen", ConfigType::Float, "100"},
    {"Settings", "LimitYellow", ConfigType::Float, "75"},
    {"Settings", "LimitRed", ConfigType::Float, "25"},
    {"Settings", "LimitGrey", ConfigType::Float, "0"},
    {"Settings", "BackupReminder", ConfigType::Bool, "0"},
    {"Settings", "BackupDay", ConfigType::Int, "30"},
    {"Settings", "LastBackup", ConfigType::Date, ""},
    // Settings: records, numbering and module behaviour
    {"Settings", "AutoRecID", ConfigType::Bool, "1"},
    {"Settings", "AutoIDLength", ConfigType::Int, "6"},
    {"Settings", "RecordIdLength", ConfigType::Int, "6"},
    {"Settings", "TripPrefix", ConfigType::Text, "TRP_"},
    {"Settings", "TirePrefix", ConfigType::Text, "TIR_"},
    {"Settings", "POPrefix", ConfigType::Text, "PO_"},
    {"Settings", "WOPrefix", ConfigType::Text, "WO_"},
    {"Settings", "SIPrefix", ConfigType::Text, "SI_"},
    {"Settings", "PartPrefix", ConfigType::Text, "PRT_"},
    {"Settings", "TravelOrderPrefix", ConfigType::Text, "TO_"},
    {"Settings", "AutoFirstRecord", ConfigType::Bool, "1"},
    {"Settings", "OdometerReadAll", ConfigType::Bool, "0"},
    {"Settings", "CalculateFuelMileage", ConfigType::Bool, "1"},
    {"Settings", "CalculateFuelReference", ConfigType::Bool, "1"},
    {"Settings", "SavePartMovements", ConfigType::Bool, "0"},
    {"Settings", "TotalCostControl", ConfigType::Bool, "1"},
    {"Settings", "AddCostMessage", ConfigType::Bool, "0"},
    {"Settings", "TripSubModule", ConfigType::Bool, "1"},
    {"Settings", "TireSubModule", ConfigType::Bool, "1"},
    {"Settings", "AccidentSubModule", ConfigType::Bool, "1"},
    {"Settings", "BreakdownSubModule", ConfigType::Bool, "1"},
    {"Settings", "ServiceSubModule", ConfigType::Bool, "1"},
    {"Settings", "RecurrPartCheckDay", ConfigType::Int, "365"},
    {"Settings", "RecurrPartRepeated", ConfigType::Int, "5"},
    {"Settings", "ReliabilityEnabled", ConfigType::Bool, "0"},
    {"Settings", "RIYellowLimit", ConfigType::Float, "-5"},
    {"Settings", "RIRedLimit", ConfigType::Float, "-10"},
    {"Settings", "O_Offset", ConfigType::Float, "1"},
    {"Settings", "A_Offset", ConfigType::Text, "100"},
    {"Settings", "T_Offset", ConfigType::Text, "100"},
    {"Settings", "OnlineUN", ConfigType::Text, "", ConfigFlag::Encoded | ConfigFlag::Secret},
    {"Settings", "OnlinePW", ConfigType::Text, "", ConfigFlag::Encoded | ConfigFlag::Secret},
    // Settings: the cost kinds that the Main page's summary adds up
    {"Settings", "Vf1", ConfigType::Bool, "1"},
    {"Settings", "Vf2", ConfigType::Bool, "0"},
    {"Settings", "Vo1", ConfigType::Bool, "1"},
    {"Settings", "Vo2", ConfigType::Bool, "0"},
    {"Settings", "Vv1", ConfigType::Bool, "0"},
    {"Settings", "Vv2", ConfigType::Bool, "0"},
    {"Settings", "Vv3", ConfigType::Bool, "0"},
    {"Settings", "Vv4", ConfigType::Bool, "0"},
    {"Settings", "Vv5", ConfigType::Bool, "0"},
    {"Settings", "Vs1", ConfigType::Bool, "0"},
    {"Settings", "Vs2", ConfigType::Bool, "0"},
    {"Settings", "Vs3", ConfigType::Bool, "0"},
    {"Settings", "Vs4", ConfigType::Bool, "0"},
    {"Settings", "Vs5", ConfigType::Bool, "1"},
    {"Settings", "Vs6", ConfigType::Bool, "0"},
    {"Settings", "Vs7", ConfigType::Bool, "0"},
    {"Settings", "Vs8", ConfigType::Bool, "0"},
    {"Settings", "Vs9", ConfigType::Bool, "0"},
    {"Settings", "Vs10", ConfigType::Bool, "1"},
    {"Settings", "Vt1", ConfigType::Bool, "1"},
    {"Settings", "Vt2", ConfigType::Bool, "0"},
    {"Settings", "Vt3", ConfigType::Bool, "0"},
    {"Settings", "Vt4", ConfigType::Bool, "0"},
    {"Settings", "Va1", ConfigType::Bool, "0"},
    {"Settings", "Va2", ConfigType::Bool, "0"},
    {"Settings", "Vb1", ConfigType::Bool, "0"},
    {"Settings", "Vb2", ConfigType::Bool, "0"},
    // Modules: optional ribbon buttons and panes
    {"Modules", "SQL", ConfigType::Bool, "1"},
    {"Modules", "Sites", ConfigType::Bool, "1"},
    {"Modules", "Documents", ConfigType::Bool, "1"},
    {"Modules", "Database Import", ConfigType::Bool, "1"},
    {"Modules", "Comparison", ConfigType::Bool, "1"},
    {"Modules", "Message", ConfigType::Bool, "1"},
    {"Modules", "Odometer", ConfigType::Bool, "1"},
    {"Modules", "Tire", ConfigType::Bool, "1"},
    {"Modules", "Trip", ConfigType::Bool, "1"},
    {"Modules", "Accident", ConfigType::Bool, "1"},
    {"Modules", "Breakdown", ConfigType::Bool, "1"},
    {"Modules", "Note", ConfigType::Bool, "1"},
    {"Modules", "Reliability", ConfigType::Bool, "1"},
    {"Modules", "Online Data", ConfigType::Bool, "1"},
    {"Modules", "PayPal", ConfigType::Bool, "1"},
    {"Modules", "Travel Order", ConfigType::Bool, "1"},
    {"Modules", "Fuel Price", ConfigType::Bool, "1"},
    {"Modules", "Income", ConfigType::Bool, "1"},
    {"Modules", "Purchase Order", ConfigType::Bool, "1"},
    {"Modules", "Work Order", ConfigType::Bool, "1"},
    {"Modules", "Depreciation", ConfigType::Bool, "1"},
    {"Modules", "Loan", ConfigType::Bool, "1"},
    {"Modules", "Consumptions", ConfigType::Bool, "1"},
    {"Modules", "Fleet", ConfigType::Bool, "0"},
    // Email: the reminder and test e-mails
    {"Email", "EmailSenderName", ConfigType::Text, ""},
    {"Email", "EmailSenderEmail", ConfigType::Text, ""},
    {"Email", "EmailReceiverEmail", ConfigType::Text, ""},
    {"Email", "EmailSMTPUserName", ConfigType::Text, ""},
    {"Email", "EmailSMTPPassword", ConfigType::Text, "", ConfigFlag::Encoded | ConfigFlag::Secret},
    {"Email", "EmailHost", ConfigType::Text, ""},
    {"Email", "EmailPort", ConfigType::Text, "587"}, // the Settings edit shows "" when missing
    {"Email", "EmailFullSSL", ConfigType::Bool, "0"},
    {"Email", "EmailTLS", ConfigType::Bool, "1"},
    {"Email", "EmailSendStart", ConfigType::Bool, "0"},
    {"Email", "EmailSendClose", ConfigType::Bool, "0"},
    // Company: the owner company's details (encoded) and its tax rates in percent
    {"Company", "CompanyName", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyTaxID", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyAddress", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyCity", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyState", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyZip", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyPhone1", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyPhone2", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyFax", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyWebSite", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyContactName", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyContactEmail", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanySalesEmail", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanySupportEmail", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyInsurancePolicy", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyInsuranceCompany", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyInsuranceAddress", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyInsuranceCity", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyInsuranceAgent", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyInsuranceLimit", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyInsurancePhone", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyInsuranceEmail", ConfigType::Text, "", ConfigFlag::Encoded},
    {"Company", "CompanyPartTax", ConfigType::Float, "0"},
    {"Company", "CompanyMaterialTax", ConfigType::Float, "0"},
    {"Company", "CompanyLaborTax", ConfigType::Float, "0"},
    {"Company", "CompanyOtherTax", ConfigType::Float, "0"},
    {"Company", "CompanyDiscountTax", ConfigType::Float, "0"},
    {"Company", "CompanyExpenseTax", ConfigType::Float, "0"},
    {"Company", "CompanyFreightTax", ConfigType::Float, "0"},
};

// Section Consumptions: one key per consumption type (a value of list 48) holding the last
// unit price entered for it.
inline constexpr std::string_view ConsumptionsSection = "Consumptions";
// The default consumptionPrice returns for a consumption type that has no key in that section; it
// is returned as the text "0", never converted.
inline constexpr std::string_view ConsumptionPriceDefault = "0";

// A key of the registry by its position, typed so that Config reads and writes it as its
// type.
template <ConfigType Type>
struct ConfigKey {
    // Index into ConfigRegistry; the handles below get it from key(), so each of them names an
    // entry of its own type.
    std::size_t index;
    // constexpr and returning a reference into the static table, so reaching a key's entry is a
    // plain array index with no search at run time.
    constexpr const ConfigKeyInfo& info() const { return ConfigRegistry[index]; }
};

using BoolKey = ConfigKey<ConfigType::Bool>;
using IntKey = ConfigKey<ConfigType::Int>;
using FloatKey = ConfigKey<ConfigType::Float>;
using TextKey = ConfigKey<ConfigType::Text>;
using DateKey = ConfigKey<ConfigType::Date>;

namespace ConfigKeys {

// Finds a key at compile time; an unknown key or a wrong type does not compile.
template <ConfigType Type>
consteval ConfigKey<Type> key(std::string_view section, std::string_view name)
{
    // A linear scan in table order; because the function is consteval it runs only during
    // compilation, so the size of the table costs nothing at run time.
    for (std::size_t i = 0; i < std::size(ConfigRegistry); ++i)
        if (ConfigRegistry[i].section == section && ConfigRegistry[i].name == name) {
            // Reaching a throw inside a consteval call is not a constant expression, so the
            // declaration that asked for this key fails to compile.
            if (ConfigRegistry[i].type != Type)
                throw "configuration key declared with another type";
            // The first entry with this section and name wins, so a duplicate entry later in the
            // table could never be reached through a handle.
            return ConfigKey<Type>{i};
        }
    // Reached when no entry matched, for example for a misspelt name, which again stops
    // compilation of the asking declaration.
    throw "configuration key not in the registry";
}

// A view over the whole registry in declaration order; protectedValues walks it to find every
// Encoded or Secret key, including keys with no named handle.
inline constexpr std::span<const ConfigKeyInfo> all{ConfigRegistry};

// Settings: window, start and display
inline constexpr BoolKey FullScreen = key<ConfigType::Bool>("Settings", "FullScreen");
// Top and Left default to 0, and Height and Width to 1024 and 1280; read(IntKey) converts the
// registry text with toInt, so Height gives 1024 when the file holds no value.
inline constexpr IntKey Top = key<ConfigType::Int>("Settings", "Top");
inline constexpr IntKey Left = key<ConfigType::Int>("Settings", "Left");
inline constexpr IntKey Height = key<ConfigType::Int>("Settings", "Height");
inline constexpr IntKey Width = key<ConfigType::Int>("Settings", "Width");
// Starts reads as 1 when absent; like every IntKey it is stored through writeInteger and announced
// on each write.
inline constexpr IntKey Starts = key<ConfigType::Int>("Settings", "Starts");
inline constexpr BoolKey ConfirmExit = key<ConfigType::Bool>("Settings", "ConfirmExit");
inline constexpr BoolKey ConfirmNoSave = key<ConfigType::Bool>("Settings", "ConfirmNoSave");
// Text key with default "en": read(Language) gives "en" only when the key is missing from the
// file, while a key present with an empty value reads as empty.
inline constexpr TextKey Language = key<ConfigType::Text>("Settings", "Language");
inline constexpr IntKey ToolbarStyle = key<ConfigType::Int>("Settings", "ToolbarStyle");
inline constexpr BoolKey ShowActiveVehicle = key<ConfigType::Bool>("Settings", "ShowActiveVehicle");
inline constexpr BoolKey FleetManagement = key<ConfigType::Bool>("Settings", "FleetManagement");
inline constexpr BoolKey CheckUpdate = key<ConfigType::Bool>("Settings", "CheckUpdate");
inline constexpr BoolKey VersionControl = key<ConfigType::Bool>("Settings", "VersionControl");
inline constexpr BoolKey ColouredGrid = key<ConfigType::Bool>("Settings", "ColouredGrid");
// UseDefaultDateFormat defaults to "1", so a missing key reads as true; the four Text keys after
// it are returned exactly as stored, with no check of their format.
inline constexpr BoolKey UseDefaultDateFormat = key<ConfigType::Bool>("Settings", "UseDefaultDateFormat");
inline constexpr TextKey DefaultDateFormat = key<ConfigType::Text>("Settings", "DefaultDateFormat");
inline constexpr TextKey DefaultDateSeparatorFormat = key<ConfigType::Text>("Settings", "DefaultDateSeparatorFormat");
inline constexpr TextKey DefaultLongTimeFormat = key<ConfigType::Text>("Settings", "DefaultLongTimeFormat");
inline constexpr TextKey DefaultTimeSeparatorFormat = key<ConfigType::Text>("Settings", "DefaultTimeSeparatorFormat");
// DefaultDecimalValue and DefaultDecimal are both Text keys, with defaults "2" and "0.00"; Config
// returns them as strings and leaves any conversion to the reader.
inline constexpr TextKey DefaultDecimalValue = key<ConfigType::Text>("Settings", "DefaultDecimalValue");
inline constexpr TextKey DefaultDecimal = key<ConfigType::Text>("Settings", "DefaultDecimal");
inline constexpr TextKey CurrencyUnit = key<ConfigType::Text>("Settings", "CurrencyUnit");
inline constexpr TextKey DefaultCurrency = key<ConfigType::Text>("Settings", "DefaultCurrency");
// Encoded but not Secret: read decodes it, write encodes it, and protectedValues lists only its
// stored form; with nothing stored, protectedValues skips it and read returns the empty default
// without decoding.
inline constexpr TextKey DatabaseName = key<ConfigType::Text>("Settings", "DatabaseName");
// Plain Text with an empty default, so it is neither encoded nor listed by protectedValues.
inline constexpr TextKey AttachmentFolderName = key<ConfigType::Text>("Settings", "AttachmentFolderName");
inline constexpr BoolKey HideSupportPage = key<ConfigType::Bool>("Settings", "HideSupportPage");
inline constexpr BoolKey Survey = key<ConfigType::Bool>("Settings", "Survey");
// Config::exists(SelectSurvey.info()) tells whether the key is present; read alone cannot tell a
// missing key from a stored false, since the default is "0".
inline constexpr BoolKey SelectSurvey = key<ConfigType::Bool>("Settings", "SelectSurvey");
// Settings: reminders, backup and due windows
inline constexpr IntKey DefaultReminderDay = key<ConfigType::Int>("Settings", "DefaultReminderDay");
inline constexpr IntKey DefaultReminderOdometer = key<ConfigType::Int>("Settings", "DefaultReminderOdometer");
inline constexpr FloatKey ReminderStatusLimit = key<ConfigType::Float>("Settings", "ReminderStatusLimit");
inline constexpr FloatKey LimitGreen = key<ConfigType::Float>("Settings", "LimitGreen");
inline constexpr FloatKey LimitYellow = key<ConfigType::Float>("Settings", "LimitYellow");
inline constexpr FloatKey LimitRed = key<ConfigType::Float>("Settings", "LimitRed");
inline constexpr FloatKey LimitGrey = key<ConfigType::Float>("Settings", "LimitGrey");
inline constexpr BoolKey BackupReminder = key<ConfigType::Bool>("Settings", "BackupReminder");
inline constexpr IntKey BackupDay = key<ConfigType::Int>("Settings", "BackupDay");
// Its empty registry default is never used: read(DateKey, today) takes the caller's date as the
// fallback and parses stored text with the short date format in force.
inline constexpr DateKey LastBackup = key<ConfigType::Date>("Settings", "LastBackup");
// Settings: records, numbering and module behaviour
inline constexpr BoolKey AutoRecID = key<ConfigType::Bool>("Settings", "AutoRecID");
// AutoIDLength and RecordIdLength share the default 6 but are separate keys, so writing one leaves
// the other as it was.
inline constexpr IntKey AutoIDLength = key<ConfigType::Int>("Settings", "AutoIDLength");
inline constexpr IntKey RecordIdLength = key<ConfigType::Int>("Settings", "RecordIdLength");
// The seven prefix keys are plain Text with defaults such as "TRP_" and "PO_", returned verbatim
// including the trailing underscore.
inline constexpr TextKey TripPrefix = key<ConfigType::Text>("Settings", "TripPrefix");
inline constexpr TextKey TirePrefix = key<ConfigType::Text>("Settings", "TirePrefix");
inline constexpr TextKey POPrefix = key<ConfigType::Text>("Settings", "POPrefix");
inline constexpr TextKey WOPrefix = key<ConfigType::Text>("Settings", "WOPrefix");
inline constexpr TextKey SIPrefix = key<ConfigType::Text>("Settings", "SIPrefix");
inline constexpr TextKey PartPrefix = key<ConfigType::Text>("Settings", "PartPrefix");
inline constexpr TextKey TravelOrderPrefix = key<ConfigType::Text>("Settings", "TravelOrderPrefix");
// Of the Bool keys from here to ServiceSubModule, AutoFirstRecord, CalculateFuelMileage,
// CalculateFuelReference, TotalCostControl and each SubModule key default to "1" and read as true
// when missing; the rest read as false.
inline constexpr BoolKey AutoFirstRecord = key<ConfigType::Bool>("Settings", "AutoFirstRecord");
inline constexpr BoolKey OdometerReadAll = key<ConfigType::Bool>("Settings", "OdometerReadAll");
inline constexpr BoolKey CalculateFuelMileage = key<ConfigType::Bool>("Settings", "CalculateFuelMileage");
inline constexpr BoolKey CalculateFuelReference = key<ConfigType::Bool>("Settings", "CalculateFuelReference");
inline constexpr BoolKey SavePartMovements = key<ConfigType::Bool>("Settings", "SavePartMovements");
inline constexpr BoolKey TotalCostControl = key<ConfigType::Bool>("Settings", "TotalCostControl");
inline constexpr BoolKey AddCostMessage = key<ConfigType::Bool>("Settings", "AddCostMessage");
inline constexpr BoolKey TripSubModule = key<ConfigType::Bool>("Settings", "TripSubModule");
inline constexpr BoolKey TireSubModule = key<ConfigType::Bool>("Settings", "TireSubModule");
inline constexpr BoolKey AccidentSubModule = key<ConfigType::Bool>("Settings", "AccidentSubModule");
inline constexpr BoolKey BreakdownSubModule = key<ConfigType::Bool>("Settings", "BreakdownSubModule");
inline constexpr BoolKey ServiceSubModule = key<ConfigType::Bool>("Settings", "ServiceSubModule");
// RecurrPartCheckDay and RecurrPartRepeated are IntKeys whose absent values read as 365 and 5.
inline constexpr IntKey RecurrPartCheckDay = key<ConfigType::Int>("Settings", "RecurrPartCheckDay");
inline constexpr IntKey RecurrPartRepeated = key<ConfigType::Int>("Settings", "RecurrPartRepeated");
inline constexpr BoolKey ReliabilityEnabled = key<ConfigType::Bool>("Settings", "ReliabilityEnabled");
inline constexpr FloatKey RIYellowLimit = key<ConfigType::Float>("Settings", "RIYellowLimit");
inline constexpr FloatKey RIRedLimit = key<ConfigType::Float>("Settings", "RIRedLimit");
// O_Offset is a FloatKey, but A_Offset and T_Offset are Text keys with default "100", so reading
// them gives the string "100"; changing the type of one means changing both its registry entry and
// its handle, or key() stops the build.
inline constexpr FloatKey O_Offset = key<ConfigType::Float>("Settings", "O_Offset");
inline constexpr TextKey A_Offset = key<ConfigType::Text>("Settings", "A_Offset");
inline constexpr TextKey T_Offset = key<ConfigType::Text>("Settings", "T_Offset");
// OnlineUN and OnlinePW are Encoded and Secret: when set, both their stored and their decoded
// forms go to protectedValues, and read returns the decoded value.
inline constexpr TextKey OnlineUN = key<ConfigType::Text>("Settings", "OnlineUN");
inline constexpr TextKey OnlinePW = key<ConfigType::Text>("Settings", "OnlinePW");
// Settings: the Main page's cost summary boxes
inline constexpr BoolKey Vf1 = key<ConfigType::Bool>("Settings", "Vf1");
inline constexpr BoolKey Vf2 = key<ConfigType::Bool>("Settings", "Vf2");
inline constexpr BoolKey Vo1 = key<ConfigType::Bool>("Settings", "Vo1");
inline constexpr BoolKey Vo2 = key<ConfigType::Bool>("Settings", "Vo2");
inline constexpr BoolKey Vv1 = key<ConfigType::Bool>("Settings", "Vv1");
inline constexpr BoolKey Vv2 = key<ConfigType::Bool>("Settings", "Vv2");
inline constexpr BoolKey Vv3 = key<ConfigType::Bool>("Settings", "Vv3");
inline constexpr BoolKey Vv4 = key<ConfigType::Bool>("Settings", "Vv4");
inline constexpr BoolKey Vv5 = key<ConfigType::Bool>("Settings", "Vv5");
inline constexpr BoolKey Vs1 = key<ConfigType::Bool>("Settings", "Vs1");
inline constexpr BoolKey Vs2 = key<ConfigType::Bool>("Settings", "Vs2");
inline constexpr BoolKey Vs3 = key<ConfigType::Bool>("Settings", "Vs3");
inline constexpr BoolKey Vs4 = key<ConfigType::Bool>("Settings", "Vs4");
inline constexpr BoolKey Vs5 = key<ConfigType::Bool>("Settings", "Vs5");
inline constexpr BoolKey Vs6 = key<ConfigType::Bool>("Settings", "Vs6");
inline constexpr BoolKey Vs7 = key<ConfigType::Bool>("Settings", "Vs7");
inline constexpr BoolKey Vs8 = key<ConfigType::Bool>("Settings", "Vs8");
inline constexpr BoolKey Vs9 = key<ConfigType::Bool>("Settings", "Vs9");
// key() compares whole names, so Vs10 never matches Vs1 or any other entry whose name is a prefix
// of it.
inline constexpr BoolKey Vs10 = key<ConfigType::Bool>("Settings", "Vs10");
inline constexpr BoolKey Vt1 = key<ConfigType::Bool>("Settings", "Vt1");
inline constexpr BoolKey Vt2 = key<ConfigType::Bool>("Settings", "Vt2");
inline constexpr BoolKey Vt3 = key<ConfigType::Bool>("Settings", "Vt3");
inline constexpr BoolKey Vt4 = key<ConfigType::Bool>("Settings", "Vt4");
inline constexpr BoolKey Va1 = key<ConfigType::Bool>("Settings", "Va1");
inline constexpr BoolKey Va2 = key<ConfigType::Bool>("Settings", "Va2");
inline constexpr BoolKey Vb1 = key<ConfigType::Bool>("Settings", "Vb1");
inline constexpr BoolKey Vb2 = key<ConfigType::Bool>("Settings", "Vb2");
// Modules
inline constexpr BoolKey ModuleSQL = key<ConfigType::Bool>("Modules", "SQL");
inline constexpr BoolKey ModuleSites = key<ConfigType::Bool>("Modules", "Sites");
inline constexpr BoolKey ModuleDocuments = key<ConfigType::Bool>("Modules", "Documents");
inline constexpr BoolKey ModuleDatabaseImport = key<ConfigType::Bool>("Modules", "Database Import");
inline constexpr BoolKey ModuleComparison = key<ConfigType::Bool>("Modules", "Comparison");
inline constexpr BoolKey ModuleMessage = key<ConfigType::Bool>("Modules", "Message");
inline constexpr BoolKey ModuleOdometer = key<ConfigType::Bool>("Modules", "Odometer");
inline constexpr BoolKey ModuleTire = key<ConfigType::Bool>("Modules", "Tire");
inline constexpr BoolKey ModuleTrip = key<ConfigType::Bool>("Modules", "Trip");
inline constexpr BoolKey ModuleAccident = key<ConfigType::Bool>("Modules", "Accident");
inline constexpr BoolKey ModuleBreakdown = key<ConfigType::Bool>("Modules", "Breakdown");
inline constexpr BoolKey ModuleNote = key<ConfigType::Bool>("Modules", "Note");
inline constexpr BoolKey ModuleReliability = key<ConfigType::Bool>("Modules", "Reliability");
inline constexpr BoolKey ModuleOnlineData = key<ConfigType::Bool>("Modules", "Online Data");
inline constexpr BoolKey ModulePayPal = key<ConfigType::Bool>("Modules", "PayPal");
inline constexpr BoolKey ModuleTravelOrder = key<ConfigType::Bool>("Modules", "Travel Order");
inline constexpr BoolKey ModuleFuelPrice = key<ConfigType::Bool>("Modules", "Fuel Price");
inline constexpr BoolKey ModuleIncome = key<ConfigType::Bool>("Modules", "Income");
inline constexpr BoolKey ModulePurchaseOrder = key<ConfigType::Bool>("Modules", "Purchase Order");
inline constexpr BoolKey ModuleWorkOrder = key<ConfigType::Bool>("Modules", "Work Order");
inline constexpr BoolKey ModuleDepreciation = key<ConfigType::Bool>("Modules", "Depreciation");
inline constexpr BoolKey ModuleLoan = key<ConfigType::Bool>("Modules", "Loan");
inline constexpr BoolKey ModuleConsumptions = key<ConfigType::Bool>("Modules", "Consumptions");
// ModuleFleet is the only Modules key whose default is "0", so it reads as false when absent,
// while every other module reads as true.
inline constexpr BoolKey ModuleFleet = key<ConfigType::Bool>("Modules", "Fleet");
// Email
inline constexpr TextKey EmailSenderName = key<ConfigType::Text>("Email", "EmailSenderName");
inline constexpr TextKey EmailSenderEmail = key<ConfigType::Text>("Email", "EmailSenderEmail");
inline constexpr TextKey EmailReceiverEmail = key<ConfigType::Text>("Email", "EmailReceiverEmail");
inline constexpr TextKey EmailSMTPUserName = key<ConfigType::Text>("Email", "EmailSMTPUserName");
inline constexpr TextKey EmailSMTPPassword = key<ConfigType::Text>("Email", "EmailSMTPPassword");
inline constexpr TextKey EmailHost = key<ConfigType::Text>("Email", "EmailHost");
// read(EmailPort) gives "587" when the key is missing, while read(EmailPort, QString()) gives an
// empty string; both return a stored value unchanged.
inline constexpr TextKey EmailPort = key<ConfigType::Text>("Email", "EmailPort");
inline constexpr BoolKey EmailFullSSL = key<ConfigType::Bool>("Email", "EmailFullSSL");
// EmailTLS reads as true when absent and EmailFullSSL as false, from their defaults "1" and "0".
inline constexpr BoolKey EmailTLS = key<ConfigType::Bool>("Email", "EmailTLS");
inline constexpr BoolKey EmailSendStart = key<ConfigType::Bool>("Email", "EmailSendStart");
inline constexpr BoolKey EmailSendClose = key<ConfigType::Bool>("Email", "EmailSendClose");
// Company
inline constexpr TextKey CompanyName = key<ConfigType::Text>("Company", "CompanyName");
inline constexpr TextKey CompanyTaxID = key<ConfigType::Text>("Company", "CompanyTaxID");
inline constexpr TextKey CompanyAddress = key<ConfigType::Text>("Company", "CompanyAddress");
inline constexpr TextKey CompanyCity = key<ConfigType::Text>("Company", "CompanyCity");
inline constexpr TextKey CompanyState = key<ConfigType::Text>("Company", "CompanyState");
inline constexpr TextKey CompanyZip = key<ConfigType::Text>("Company", "CompanyZip");
inline constexpr TextKey CompanyPhone1 = key<ConfigType::Text>("Company", "CompanyPhone1");
inline constexpr TextKey CompanyPhone2 = key<ConfigType::Text>("Company", "CompanyPhone2");
inline constexpr TextKey CompanyFax = key<ConfigType::Text>("Company", "CompanyFax");
inline constexpr TextKey CompanyWebSite = key<ConfigType::Text>("Company", "CompanyWebSite");
inline constexpr TextKey CompanyContactName = key<ConfigType::Text>("Company", "CompanyContactName");
inline constexpr TextKey CompanyContactEmail = key<ConfigType::Text>("Company", "CompanyContactEmail");
inline constexpr TextKey CompanySalesEmail = key<ConfigType::Text>("Company", "CompanySalesEmail");
inline constexpr TextKey CompanySupportEmail = key<ConfigType::Text>("Company", "CompanySupportEmail");
inline constexpr TextKey CompanyInsurancePolicy = key<ConfigType::Text>("Company", "CompanyInsurancePolicy");
inline constexpr TextKey CompanyInsuranceCompany = key<ConfigType::Text>("Company", "CompanyInsuranceCompany");
inline constexpr TextKey CompanyInsuranceAddress = key<ConfigType::Text>("Company", "CompanyInsuranceAddress");
inline constexpr TextKey CompanyInsuranceCity = key<ConfigType::Text>("Company", "CompanyInsuranceCity");
inline constexpr TextKey CompanyInsuranceAgent = key<ConfigType::Text>("Company", "CompanyInsuranceAgent");
// A Text key: it is encoded and decoded like the other company details and read back as a string,
// never converted to a number.
inline constexpr TextKey CompanyInsuranceLimit = key<ConfigType::Text>("Company", "CompanyInsuranceLimit");
inline constexpr TextKey CompanyInsurancePhone = key<ConfigType::Text>("Company", "CompanyInsurancePhone");
inline constexpr TextKey CompanyInsuranceEmail = key<ConfigType::Text>("Company", "CompanyInsuranceEmail");
// The seven tax rates are FloatKeys stored plain, not encoded, and read as 0.0 when absent;
// writeFloat receives the decimal separator in force for each write.
inline constexpr FloatKey CompanyPartTax = key<ConfigType::Float>("Company", "CompanyPartTax");
inline constexpr FloatKey CompanyMaterialTax = key<ConfigType::Float>("Company", "CompanyMaterialTax");
inline constexpr FloatKey CompanyLaborTax = key<ConfigType::Float>("Company", "CompanyLaborTax");
inline constexpr FloatKey CompanyOtherTax = key<ConfigType::Float>("Company", "CompanyOtherTax");
inline constexpr FloatKey CompanyDiscountTax = key<ConfigType::Float>("Company", "CompanyDiscountTax");
inline constexpr FloatKey CompanyExpenseTax = key<ConfigType::Float>("Company", "CompanyExpenseTax");
// A key added to the registry needs a handle here before Config can read or write it by name,
// though ConfigKeys::all, and so protectedValues, sees it at once.
inline constexpr FloatKey CompanyFreightTax = key<ConfigType::Float>("Company", "CompanyFreightTax");

} // namespace ConfigKeys
