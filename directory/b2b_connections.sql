-- The directory table on the distributor's directory database (MySQL): one row per distributor,
-- selected by CUSTOMER. It tells the client where the distributor's ERP database is and which
-- release of the client is current. The demo (SQLite) and the tests (SQLite and MariaDB) create
-- it from this file; the tests vary the type of APP_VERSION the way a distributor's table may.
CREATE TABLE b2b_connections (
    CUSTOMER     VARCHAR(60) NOT NULL PRIMARY KEY,
    SERVER_IP    VARCHAR(60),
    SQL_INSTANCE VARCHAR(60),
    SQL_PORT     INT,
    SQL_DATA     VARCHAR(255),
    SQL_USER     VARCHAR(60),
    SQL_PASSWORD VARCHAR(255),
    APP_VERSION  DOUBLE,
    UP_URL       VARCHAR(255)
)
