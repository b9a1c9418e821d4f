-- What the operator screens read that the routine's own tables leave out.

-- The ERP's releases of codes to a user: CODTABELA names what is released (2: departments),
-- CODIGOA the released code as text. Read by the barcode lookups restricted to the user.
CREATE TABLE PCLIB (
  CODFUNC    numeric(10)  NOT NULL,
  CODTABELA  numeric(4)   NOT NULL,
  CODIGOA    varchar(20)  NOT NULL,
  CONSTRAINT "PK_PCLIB" PRIMARY KEY (CODFUNC, CODTABELA, CODIGOA)
);

-- Oracle's two-argument REGEXP_REPLACE removes every match (the screens keep the digits of a
-- document number with it); neither PostgreSQL nor orafce has that form.
CREATE FUNCTION oracompat.regexp_replace(source text, pattern text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$SELECT NULLIF(pg_catalog.regexp_replace(source, pattern, '', 'g'), '')$$;
