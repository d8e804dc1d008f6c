-- The rows a new database starts with. Runs after indexes.sql (writing a row of a table that
-- other tables refer to needs the unique key of that reference), before seed-upgrade.sql.

-- APPVERSION is filled in by the build with the program's version.
INSERT INTO SETTINGS (PARAMETER, VALUE) VALUES
    ('DBVERSION', '36'),
    ('APPVERSION', ''),
    ('RECORDID', '0'),
    ('AUTOSTART', '0'),
    ('HIDEDBPATH', '0'),
    ('USERLOG', '0'),
    ('CLOSEDFROZEN', '0'),
    ('HIDELOGPANEL', '0');

-- Origin module codes held by MID columns; SOURCE is the text the Expense page copies into
-- EXPENSE.SOURCE. Codes 34 to 37 come from seed-upgrade.sql, shared with the upgrade.
INSERT INTO MODULEID (ID, DESCRIPTION, SOURCE) VALUES
    (1, 'VEHICLE PURCHASE', 'vehicle purchase'),
    (2, 'VEHICLE LEASING', 'vehicle leasing'),
    (3, 'VEHICLE INSURANCE', 'vehicle insurance'),
    (4, 'TIRE', 'tire'),
    (5, 'EXPENSE', 'expense'),
    (6, 'BREAKDOWN', 'breakdown'),
    (7, 'ACCIDENT', 'accident'),
    (8, 'FUEL STOCK', 'fuel stock'),
    (9, 'TRIP', 'trip'),
    (10, 'PEOPLE', 'people'),
    (11, 'PARTNER', 'partner'),
    (12, 'DOCUMENT', 'document'),
    (13, 'SERVICE', 'service'),
    (14, 'TASK', 'task'),
    (15, 'RECURRING TASK', 'recurring task'),
    (16, 'NOTE', 'note'),
    (17, 'WORK ORDER', 'work order'),
    (18, 'INCOME', 'income'),
    (19, 'REMINDER', 'reminder'),
    (20, 'ODOMETER', 'odometer'),
    (21, 'LICENCE', 'licence'),
    (22, 'WARRANTY', 'warranty'),
    (23, 'PICTURE', 'picture'),
    (24, 'ACCESSORY', 'accessory'),
    (25, 'PURCHASE ORDER', 'purchase order'),
    (26, 'MOVEMENT', 'movement'),
    (27, 'SITE', 'site'),
    (28, 'TRAINING', 'training'),
    (29, 'PENALTY', 'penalty'),
    (30, 'TRAVEL ORDER', 'travel order'),
    (31, 'TIRE INVENTORY', 'tire inventory'),
    (32, 'TIRE OPERATION', 'tire operation'),
    (33, 'CONSUMPTION', 'consumption');

-- The two reserved users. The build stores the hash of admin's initial password; auto-admin
-- has no password and cannot log in through the login panel.
INSERT INTO USERS (USERNAME, FULLNAME, ADMINISTRATOR, PASSWORD, ACCESSMODULE, ACCESSLEVEL) VALUES
    ('admin', 'Administrator', 1, NULL,
     ',1,2,3,4,5,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,74,',
     ',N,S,D,'),
    ('auto-admin', 'Automatic administrator', 1, NULL,
     ',1,2,3,4,5,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,74,',
     ',N,S,D,');

-- Initial lookup values by list number. Every value is unique across all lists, because the
-- list-valued columns refer to LIST.VALUE alone. The depreciation models (list 29) come from
-- seed-upgrade.sql.
INSERT INTO LIST (TYPE, VALUE, ACTIVE) VALUES
    ('1', 'Car', 1), ('1', 'Van', 1), ('1', 'Truck', 1), ('1', 'Motorcycle', 1), ('1', 'Bus', 1),
    ('2', 'Private', 1), ('2', 'Company', 1), ('2', 'Rental', 1),
    ('3', 'In service', 1), ('3', 'Out of service', 1), ('3', 'Sold', 1),
    ('4', 'Petrol', 1), ('4', 'Diesel', 1), ('4', 'LPG', 1), ('4', 'CNG', 1), ('4', 'Electricity', 1),
    ('5', 'Management', 1), ('5', 'Sales', 1), ('5', 'Logistics', 1),
    ('6', 'Collision', 1), ('6', 'Parking damage', 1), ('6', 'Glass damage', 1),
    ('7', 'Registration certificate', 1), ('7', 'Insurance policy', 1), ('7', 'Invoice', 1),
    ('8', 'Engine failure', 1), ('8', 'Flat tire', 1), ('8', 'Electrical fault', 1),
    ('9', 'Insurance', 1), ('9', 'Vehicle tax', 1), ('9', 'Parking', 1), ('9', 'Toll', 1),
    ('9', 'Car wash', 1), ('9', 'Repair', 1),
    ('10', 'Insurer', 1), ('10', 'Authority', 1), ('10', 'Leasing company', 1),
    ('11', 'Business trip', 1), ('11', 'Private trip', 1), ('11', 'Commute', 1),
    ('12', 'New tires', 1), ('12', 'Tire change', 1), ('12', 'Tire repair', 1),
    ('13', 'Pool vehicles', 1), ('13', 'Management vehicles', 1), ('13', 'Delivery vehicles', 1),
    ('14', 'Piece', 1), ('14', 'Set', 1), ('14', 'Litre', 1), ('14', 'Kilogram', 1), ('14', 'Metre', 1),
    ('16', 'On vehicle', 1), ('16', 'Storage room', 1), ('16', 'Tire hotel', 1),
    ('18', 'km', 1), ('18', 'mi', 1),
    ('19', 'l', 1), ('19', 'gal (US)', 1), ('19', 'gal (UK)', 1), ('19', 'kWh', 1), ('19', 'kg', 1),
    ('20', 'Regular', 1), ('20', 'Premium', 1), ('20', 'Super premium', 1),
    ('21', 'Main garage', 1), ('21', 'Car park', 1), ('21', 'Street', 1),
    ('22', 'New', 1), ('22', 'Used', 1), ('22', 'Worn out', 1),
    ('23', 'Rental income', 1), ('23', 'Transport service', 1), ('23', 'Other income', 1),
    ('24', 'l/100km', 1), ('24', 'km/l', 1), ('24', 'mpg (US)', 1), ('24', 'mpg (UK)', 1),
    ('24', 'kWh/100km', 1),
    ('25', 'Tow bar', 1), ('25', 'Roof rack', 1), ('25', 'Navigation system', 1),
    ('26', 'Open', 1), ('26', 'Ordered', 1), ('26', 'Delivered', 1), ('26', 'Cancelled', 1),
    ('27', 'Main store', 1), ('27', 'Workshop shelf', 1),
    ('28', 'Engine', 1), ('28', 'Brakes', 1), ('28', 'Electrics', 1), ('28', 'Body', 1),
    ('30', 'Exterior', 1), ('30', 'Interior', 1), ('30', 'Damage', 1),
    ('31', 'Road permit', 1), ('31', 'Transport licence', 1), ('31', 'Parking permit', 1),
    ('32', 'Safe driving', 1), ('32', 'First aid', 1), ('32', 'Eco driving', 1),
    ('33', 'Planned', 1), ('33', 'In progress', 1), ('33', 'Completed', 1),
    ('34', 'Passed', 1), ('34', 'Failed', 1),
    ('35', 'Speeding', 1), ('35', 'Parking offence', 1), ('35', 'Red light', 1),
    ('36', 'Manufacturer warranty', 1), ('36', 'Extended warranty', 1), ('36', 'Dealer warranty', 1),
    ('37', 'Economical', 1), ('37', 'Normal', 1), ('37', 'Sporty', 1),
    ('38', 'Summer', 1), ('38', 'Winter', 1), ('38', 'All-season', 1),
    ('39', 'Head office', 1), ('39', 'Depot', 1), ('39', 'Workshop', 1),
    ('40', 'Scheduled', 1), ('40', 'On the way', 1), ('40', 'Arrived', 1),
    ('41', 'Unpaid', 1), ('41', 'Paid', 1), ('41', 'Partly paid', 1),
    ('42', 'Stock in', 1), ('42', 'Stock out', 1), ('42', 'Transfer', 1),
    ('44', 'Operating costs', 1), ('44', 'Fleet costs', 1),
    ('45', 'Periodic maintenance', 1), ('45', 'Seasonal', 1), ('45', 'Safety checks', 1),
    ('46', 'Noise', 1), ('46', 'Vibration', 1), ('46', 'Warning light', 1),
    ('47', 'Wear and tear', 1), ('47', 'Driver error', 1), ('47', 'Material fault', 1),
    ('48', 'Electricity meter', 1), ('48', 'Water meter', 1), ('48', 'Gas meter', 1),
    ('49', 'Building', 1), ('49', 'Charging station', 1), ('49', 'Compressor', 1);
