-- Rows that a version-36 database holds and the schema upgrade also adds. Runs last, after
-- seed.sql; every statement leaves rows already present alone, so it is safe to run twice.

-- Origin module codes 34 to 37, after the 33 codes of a database file.
INSERT OR IGNORE INTO MODULEID (ID, DESCRIPTION, SOURCE) VALUES
    (34, 'PART', 'part'),
    (35, 'PART STOCK', 'part stock'),
    (36, 'PARTS USED', 'parts used'),
    (37, 'ONLINE DATE', 'online data');

-- The three depreciation models: the share of the value lost in each year of ownership.
WITH
    MODELS (SEQ, MODELID) AS (VALUES (1, 'Low_5.3'), (2, 'Medium_5.3'), (3, 'High_5.3')),
    RATES (YEAR, LOW, MEDIUM, HIGH) AS (VALUES
        (1, 0.1, 0.15, 0.22),
        (2, 0.1, 0.15, 0.22),
        (3, 0.1, 0.16, 0.22),
        (4, 0.08, 0.06, 0.04),
        (5, 0.09, 0.06, 0.04),
        (6, 0.08, 0.07, 0.04),
        (7, 0.06, 0.04, 0.03),
        (8, 0.06, 0.05, 0.03),
        (9, 0.05, 0.04, 0.03),
        (10, 0.05, 0.04, 0.02),
        (11, 0.04, 0.03, 0.02),
        (12, 0.04, 0.03, 0.02),
        (13, 0.03, 0.03, 0.01),
        (14, 0.04, 0.02, 0.02),
        (15, 0.03, 0.03, 0.02),
        (16, 0.01, 0.01, 0.02),
        (17, 0.01, 0.01, 0.01),
        (18, 0.01, 0.01, 0.01),
        (19, 0.01, 0.01, 0.01),
        (20, 0.01, 0.01, 0.01))
INSERT INTO DEPRECIATION (MODELID, YEAR, DEPRATE, NOTE, CREATEDBY, CREATEDON, MODIFIEDBY, MODIFIEDON)
SELECT M.MODELID, R.YEAR, CASE M.SEQ WHEN 1 THEN R.LOW WHEN 2 THEN R.MEDIUM ELSE R.HIGH END,
       NULL, NULL, NULL, NULL, NULL
FROM MODELS M CROSS JOIN RATES R
WHERE NOT EXISTS (SELECT 1 FROM DEPRECIATION D WHERE D.MODELID = M.MODELID AND D.YEAR = R.YEAR)
ORDER BY M.SEQ, R.YEAR;

-- The models as values of list 29.
INSERT INTO LIST (TYPE, VALUE, ACTIVE)
SELECT '29', M.VALUE, 1
FROM (SELECT 1 AS SEQ, 'Low_5.3' AS VALUE UNION ALL SELECT 2, 'Medium_5.3' UNION ALL SELECT 3, 'High_5.3') M
WHERE NOT EXISTS (SELECT 1 FROM LIST L WHERE L.VALUE = M.VALUE)
ORDER BY M.SEQ;
